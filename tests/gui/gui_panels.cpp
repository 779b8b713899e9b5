// The three panels of the test application, driven through its windows under
// wine: every built-in vector through the lists and run buttons, and files
// encrypted and decrypted with a typed key.
#include "gui_support.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "test_vectors.h"

namespace {

using namespace gui;

std::string app_exe()
{
    return env_path("VELNOR_APP");
}

std::vector<std::string> names_of(const char* const* list)
{
    std::vector<std::string> names;
    for (; *list != nullptr; ++list) names.push_back(*list);
    return names;
}

// Presses a run button and waits until the result field shows a text or a box opens.
std::string run_and_read(App& app, int button, int resultField)
{
    click(app.item(button));
    wait_until([&] { return !app.text(resultField).empty() || message_box(app.pid()) != nullptr; });
    if (message_box(app.pid()) != nullptr) return "box: " + app.answer_box();
    return app.text(resultField);
}

TEST(CipherPanel, EveryVectorChosenThroughTheListsGivesItsExpectedText)
{
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    int runs = 0;
    for (int32_t position = 0; position < CipherListSize; ++position) {
        choose(app.item(1029), position);
        ASSERT_EQ(list_entries(app.item(1034)), names_of(CipherVectorNames[position])) << position;
        EXPECT_EQ(list_selection(app.item(1034)), 0);
        EXPECT_EQ(app.text(1032), CipherVectors[position][0].source);
        EXPECT_EQ(app.text(1004), "ENCRYPT BUFFER");
        for (int32_t index = 0; index < CipherVectorCounts[position]; ++index) {
            const CipherTestVector& v = CipherVectors[position][index];
            SCOPED_TRACE(CipherVectorNames[position][index]);
            choose(app.item(1034), index);
            EXPECT_EQ(app.text(1032), v.source);
            EXPECT_EQ(app.text(1033), v.key);
            EXPECT_EQ(app.text(1037), v.expected);
            EXPECT_EQ(app.text(1036), "");
            EXPECT_EQ(app.text(1004), v.direction == 0 ? "ENCRYPT BUFFER" : "DECRYPT BUFFER");
            const std::string real = run_and_read(app, 1004, 1036);
            EXPECT_EQ(real, lower(v.expected));
            EXPECT_EQ(lower(real), lower(app.text(1037)));
            ++runs;
        }
    }
    EXPECT_EQ(runs, 34);
}

TEST(CipherPanel, ChoosingTheSameVectorAgainEmptiesTheRealResult)
{
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    EXPECT_EQ(run_and_read(app, 1004, 1036), "d8f532538289ef7d06b506a4fd5be9c9");
    choose(app.item(1034), 0);
    EXPECT_EQ(app.text(1036), "");
    EXPECT_EQ(app.text(1037), "d8f532538289ef7d06b506a4fd5be9c9");
    // Dropping the algorithm list and closing it without a new choice shows record 0 again.
    choose(app.item(1034), 3);
    EXPECT_EQ(app.text(1004), "DECRYPT BUFFER");
    choose(app.item(1029), 0);
    EXPECT_EQ(app.text(1032), "506812A45f08c889b97f5980038b8359");
    EXPECT_EQ(app.text(1004), "ENCRYPT BUFFER");
    EXPECT_EQ(list_selection(app.item(1034)), 0);
}

TEST(CipherPanel, ASelectionWithoutCloseUpChangesNothingButTheRunTakesIt)
{
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    // Vector list: the fields keep record 0, the run takes record 2.
    SendMessageA(app.item(1034), CB_SETCURSEL, 2, 0);
    EXPECT_EQ(app.text(1032), CipherVectors[0][0].source);
    EXPECT_EQ(app.text(1037), CipherVectors[0][0].expected);
    EXPECT_EQ(run_and_read(app, 1004, 1036), CipherVectors[0][2].expected);
    // Algorithm list: nothing follows it; the position stays AES.
    SendMessageA(app.item(1029), CB_SETCURSEL, 4, 0);
    EXPECT_EQ(list_entries(app.item(1034)), names_of(CipherVectorNames[0]));
    choose(app.item(1034), 0);
    EXPECT_EQ(run_and_read(app, 1004, 1036), "d8f532538289ef7d06b506a4fd5be9c9");
}

TEST(HashPanel, EveryVectorChosenThroughTheListsGivesItsExpectedDigest)
{
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    EXPECT_EQ(run_and_read(app, 1005, 1049), "d174ab98d277d9f5a5611c2c9f419d9f");
    int runs = 0;
    for (int32_t position = 0; position < HashListSize; ++position) {
        choose(app.item(1041), position);
        ASSERT_EQ(list_entries(app.item(1043)), names_of(HashVectorNames[position])) << position;
        EXPECT_EQ(app.text(1049), "");
        for (int32_t index = 0; index < HashVectorCounts[position]; ++index) {
            const HashTestVector& v = HashVectors[position][index];
            SCOPED_TRACE(HashVectorNames[position][index]);
            choose(app.item(1043), index);
            EXPECT_EQ(app.text(1044), v.text);
            EXPECT_EQ(app.text(1047), v.expected);
            EXPECT_EQ(app.text(1049), "");
            const std::string real = run_and_read(app, 1005, 1049);
            EXPECT_EQ(real, v.expected);
            EXPECT_EQ(real, app.text(1047));
            ++runs;
        }
    }
    EXPECT_EQ(runs, 11);
}

TEST(HashPanel, ASelectionWithoutCloseUpChangesNothingButTheRunTakesIt)
{
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    SendMessageA(app.item(1043), CB_SETCURSEL, 3, 0);
    EXPECT_EQ(app.text(1044), HashVectors[0][0].text);
    EXPECT_EQ(run_and_read(app, 1005, 1049), "900150983cd24fb0d6963f7d28e17f72");  // MD5 of "abc"
    // The hash list changed without close-up: still MD5.
    SendMessageA(app.item(1041), CB_SETCURSEL, 1, 0);
    choose(app.item(1043), 3);
    EXPECT_EQ(run_and_read(app, 1005, 1049), "900150983cd24fb0d6963f7d28e17f72");
    // Closed up: "  SHA-1" runs SHA-1.
    choose(app.item(1041), 1);
    choose(app.item(1043), 1);
    EXPECT_EQ(run_and_read(app, 1005, 1049), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

// ---------------------------------------------------------------- file panel

std::string hex_of(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// Fills the panel and presses its button; the text of the box that follows.
std::string run_file(App& app, int position, const std::string& key, const std::string& in, const std::string& out)
{
    choose(app.item(1051), position);
    type_text(app.item(1056), key);
    type_text(app.item(1003), in);
    type_text(app.item(1006), out);
    click(app.item(1054));
    HWND box = app.wait_box();
    if (box == nullptr) return "(no box)";
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr) << "file panel boxes have no owner";
    return app.answer_box();
}

void set_direction(App& app, bool encrypt)
{
    SendMessageA(app.item(encrypt ? 1052 : 1053), BM_CLICK, 0, 0);
    EXPECT_EQ(app.text(1054), encrypt ? "ENCRYPT" : "DECRYPT");
}

// Ciphertexts of independent implementations (the demonstration records and
// the ARC4 example), so the panel's position mapping and the key as typed
// characters are both checked.
TEST(FilePanel, EncryptThenDecryptGivesTheContentAndItsZeroFill)
{
    const std::string dir = scratch("files");
    const struct {
        int position;
        const char* key;
        const char* content;
        const char* cipher;
        size_t fill;
    } cases[] = {
        {0, "QUIVERBOXPLANKED", "Meet Me At 2pm Tomorrow",
         "bc52fb4769daad3ef1406ba1b6a536500d028ccd2664d5d4d29c6c17584571b0", 9},
        {2, "MOSSYWHARFJUDGELOCKPIXIE", "Meet Me At 2pm Tomorrow", "ec33d8e9489dfb79a5a3d358045a5a12068b733b48f2e0dd",
         1},
        {3, "QUIVERBOXPLANKED", "Meet Me At 2pm Tomorrow", "c982d050b810d569a6423ebfcdb479c24c68d435ae0dc2aa", 1},
        {4, "Key", "Plaintext", "bbf316e8d940af0ad3", 0},
    };
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const std::string base = dir + "\\case" + std::to_string(c.position);
        ASSERT_TRUE(write_file(base + ".txt", c.content));
        set_direction(app, true);
        EXPECT_EQ(run_file(app, c.position, c.key, base + ".txt", base + ".enc"), "File Encryption Complete");
        EXPECT_EQ(hex_of(read_file(base + ".enc")), c.cipher);
        set_direction(app, false);
        EXPECT_EQ(run_file(app, c.position, c.key, base + ".enc", base + ".dec"), "File Decryption Complete");
        EXPECT_EQ(read_file(base + ".dec"), std::string(c.content) + std::string(c.fill, '\0'));
    }
}

TEST(FilePanel, EmptyInputGivesEmptyOutput)
{
    const std::string dir = scratch("empty");
    ASSERT_TRUE(write_file(dir + "\\empty.txt", ""));
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    EXPECT_EQ(run_file(app, 5, "blowfish key", dir + "\\empty.txt", dir + "\\empty.enc"), "File Encryption Complete");
    EXPECT_EQ(GetFileAttributesA((dir + "\\empty.enc").c_str()) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_EQ(read_file(dir + "\\empty.enc"), "");
}

TEST(FilePanel, FailuresShowTheLibrarysTextAndTheKeySizeHint)
{
    const std::string dir = scratch("failures");
    const std::string in = dir + "\\in.txt";
    ASSERT_TRUE(write_file(in, "whole AES block!"));  // decryptable as well
    const std::string hint = "Invalid Keysize. Valid key sizes for this cipher in bytes: ";
    const struct {
        bool encrypt;
        int position;
        std::string key;
        std::string in;
        std::string out;
        std::string text;
    } cases[] = {
        {true, 0, "", in, dir + "\\a.out", "VelnorSDK file encrypt Error (Invalid Parameters)"},
        {true, 0, std::string(15, 'k'), in, dir + "\\a.out", "VelnorSDK file encrypt Error (" + hint + "16,24,32)"},
        {false, 1, std::string(7, 'k'), in, dir + "\\a.out", "VelnorSDK file decrypt Error (" + hint + "8)"},
        {true, 2, std::string(16, 'k'), in, dir + "\\a.out", "VelnorSDK file encrypt Error (" + hint + "24)"},
        {true, 3, std::string(4, 'k'), in, dir + "\\a.out", "VelnorSDK file encrypt Error (" + hint + "5 to 16)"},
        {true, 4, std::string(129, 'k'), in, dir + "\\a.out", "VelnorSDK file encrypt Error (" + hint + "1 to 128)"},
        {true, 5, std::string(57, 'k'), in, dir + "\\a.out", "VelnorSDK file encrypt Error (" + hint + "4 to 56)"},
        {true, 6, std::string(20, 'k'), in, dir + "\\a.out", "VelnorSDK file encrypt Error (" + hint + "16,24,32)"},
        {true, 0, std::string(16, 'k'), dir + "\\missing.txt", dir + "\\b.out",
         "VelnorSDK file encrypt Error (File Open Error)"},
        {false, 0, std::string(16, 'k'), in, dir + "\\no such folder\\c.out",
         "VelnorSDK file decrypt Error (File Open Error)"},
        {true, 0, std::string(16, 'k'), "", "", "VelnorSDK file encrypt Error (File Open Error)"},
    };
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    for (const auto& c : cases) {
        set_direction(app, c.encrypt);
        EXPECT_EQ(run_file(app, c.position, c.key, c.in, c.out), c.text);
    }
    // An ARC4 key of 128 characters is accepted, as its hint says.
    set_direction(app, true);
    EXPECT_EQ(run_file(app, 4, std::string(128, 'k'), in, dir + "\\d.out"), "File Encryption Complete");
}

const std::string InPathTooLong = "Input file path is too long (at most 260 characters)";
const std::string OutPathTooLong = "Output file path is too long (at most 260 characters)";

// The path fields hold 260 characters. A longer path is refused before any
// library call and nothing is written: cut to 260 it would name another file,
// here one that can be created (output) or one that exists (input). Paths of
// exactly 260 characters work both ways.
TEST(FilePanel, PathsLongerThan260CharactersAreRefusedAndNothingIsWritten)
{
    const std::string dir = scratch("long_paths");
    ASSERT_TRUE(write_file(dir + "\\plain.txt", "whole AES block!"));
    ASSERT_TRUE(write_file(dir + "\\kept.out", "kept content"));
    // Folders with short names, all of them existing; the first name's length
    // makes the 260th character the fourth of a later "abcdefgh".
    std::string deep = dir + "\\p";
    while ((deep.size() + 5) % 9 != 260 % 9) deep += 'p';
    ASSERT_TRUE(make_folder(deep)) << deep;
    while (deep.size() + 8 < 330) {
        deep += "\\abcdefgh";
        ASSERT_TRUE(make_folder(deep)) << deep.size();
    }
    const std::string longIn = deep + "\\in.txt";
    const std::string longOut = deep + "\\out.enc";
    ASSERT_TRUE(write_long(longIn, "whole AES block!"));
    ASSERT_EQ(tree(dir)[longIn.substr(dir.size() + 1)], "whole AES block!") << "the listing reaches every depth";
    const std::string cut = longOut.substr(0, 260);
    const std::string over = longOut.substr(0, 261);
    ASSERT_EQ(cut.substr(cut.size() - 5), "\\abcd");
    ASSERT_EQ(longIn.substr(0, 260), cut);

    const struct {
        bool encrypt;
        std::string in;
        std::string out;
        std::string box;
    } runs[] = {
        {true, dir + "\\plain.txt", longOut, OutPathTooLong},
        {true, dir + "\\plain.txt", over, OutPathTooLong},
        {true, dir + "\\plain.txt", cut, "File Encryption Complete"},
        // From here the cut input paths name the file just written.
        {true, longIn, dir + "\\kept.out", InPathTooLong},
        {true, over, dir + "\\kept.out", InPathTooLong},
        {false, cut, dir + "\\plain.dec", "File Decryption Complete"},
    };
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    for (const auto& r : runs) {
        SCOPED_TRACE("in " + std::to_string(r.in.size()) + ", out " + std::to_string(r.out.size()));
        const std::map<std::string, std::string> before = tree(dir);
        set_direction(app, r.encrypt);
        EXPECT_EQ(run_file(app, 0, "QUIVERBOXPLANKED", r.in, r.out), r.box);
        if (r.box == InPathTooLong || r.box == OutPathTooLong) EXPECT_EQ(tree(dir), before);
    }
    // OpenSSL: AES-128-ECB of the block under that key.
    EXPECT_EQ(hex_of(read_long(cut)), "a22e76d85453529dbbb188892d102b18");
    EXPECT_EQ(read_file(dir + "\\plain.dec"), "whole AES block!");
    EXPECT_EQ(read_file(dir + "\\kept.out"), "kept content");
}

// Whether the process's memory holds these bytes anywhere.
bool memory_holds(DWORD pid, const std::string& needle)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (process == nullptr) return false;
    bool found = false;
    std::vector<char> chunk;
    MEMORY_BASIC_INFORMATION info;
    const char* address = nullptr;
    while (!found && VirtualQueryEx(process, address, &info, sizeof info) == sizeof info) {
        const bool readable = info.State == MEM_COMMIT && !(info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) &&
                              info.Protect != 0;
        for (SIZE_T offset = 0; readable && !found && offset < info.RegionSize; offset += 1 << 20) {
            const SIZE_T size = std::min<SIZE_T>(info.RegionSize - offset, (1 << 20) + needle.size());
            chunk.resize(size);
            SIZE_T got = 0;
            if (ReadProcessMemory(process, (const char*)info.BaseAddress + offset, chunk.data(), size, &got))
                found = std::search(chunk.begin(), chunk.begin() + got, needle.begin(), needle.end()) !=
                        chunk.begin() + got;
        }
        address = (const char*)info.BaseAddress + info.RegionSize;
    }
    CloseHandle(process);
    return found;
}

std::string utf16_of(const std::string& text)
{
    std::string wide;
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// While the box after a run is open the panel's run is still on the stack:
// the key must be gone from its buffers already. The field itself keeps the
// typed key (as UTF-16), which shows the search reaches the process's memory.
TEST(FilePanel, TheTypedKeyIsWipedAfterEachRun)
{
    const std::string dir = scratch("wipe");
    ASSERT_TRUE(write_file(dir + "\\in.txt", "secret content"));
    const std::string hint = "Invalid Keysize. Valid key sizes for this cipher in bytes: 16,24,32";
    const struct {
        int position;
        const char* key;
        std::string in;
        std::string box;
    } runs[] = {
        {5, "Qx7#Velnor%Wipe!Check", "in.txt", "File Encryption Complete"},
        {0, "Zr4@Velnor&Gone?", "missing.txt", "VelnorSDK file encrypt Error (File Open Error)"},
        {0, "Jw2*Velnor~Shrt", "in.txt", "VelnorSDK file encrypt Error (" + hint + ")"},
        {0, "Kp9$Velnor^Long", std::string(300, 'n'), InPathTooLong},
    };
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    for (const auto& r : runs) {
        SCOPED_TRACE(r.key);
        choose(app.item(1051), r.position);
        type_text(app.item(1056), r.key);
        type_text(app.item(1003), dir + "\\" + r.in);
        type_text(app.item(1006), dir + "\\out.bin");
        click(app.item(1054));
        HWND box = app.wait_box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box_text(box), r.box);
        EXPECT_TRUE(memory_holds(app.pid(), utf16_of(r.key)));
        EXPECT_FALSE(memory_holds(app.pid(), r.key));
        app.answer_box();
    }
}

// The Open dialog of the system, found by its title, given a name and confirmed.
void select_through_dialog(App& app, int button, const std::string& path)
{
    click(app.item(button));
    HWND dialog = nullptr;
    ASSERT_TRUE(wait_until([&] {
        for (HWND window : top_windows(app.pid(), "#32770"))
            if (text_of(window) == "Select File") dialog = window;
        return dialog != nullptr;
    }));
    HWND name = GetDlgItem(dialog, 0x480);                // edt1
    if (name == nullptr) name = GetDlgItem(dialog, 0x47c);  // cmb13
    ASSERT_NE(name, nullptr);
    type_text(name, path);
    click(GetDlgItem(dialog, IDOK));
    ASSERT_TRUE(wait_until([&] { return !IsWindow(dialog); }));
}

TEST(FilePanel, SelectButtonsFillThePathFieldsThroughTheOpenDialog)
{
    const std::string dir = scratch("select");
    ASSERT_TRUE(write_file(dir + "\\chosen.txt", "chosen content"));
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    select_through_dialog(app, 1061, dir + "\\chosen.txt");
    EXPECT_TRUE(wait_until([&] { return lower(app.text(1003)) == lower(dir + "\\chosen.txt"); })) << app.text(1003);
    // A name that does not exist yet is accepted for the output.
    select_through_dialog(app, 1062, dir + "\\new.enc");
    EXPECT_TRUE(wait_until([&] { return lower(app.text(1006)) == lower(dir + "\\new.enc"); })) << app.text(1006);
    // The selected paths are what the run uses.
    choose(app.item(1051), 0);
    type_text(app.item(1056), "QUIVERBOXPLANKED");
    click(app.item(1054));
    EXPECT_EQ(app.answer_box(), "File Encryption Complete");
    EXPECT_EQ(read_file(dir + "\\new.enc").size(), 16u);
}

// A library that answers every call with an error: the buffer and hash panels
// show its code in a box owned by the dialog and keep the real-result field as
// it was; the file panel shows the library's text.
TEST(Panels, LibraryErrorsAreShownAndTheResultFieldsKept)
{
    App app;
    ASSERT_TRUE(app.start(program_copy(app_exe(), "error_library", env_path("VELNOR_ERROR_DLL"))));
    ASSERT_TRUE(app.wait_main_window());
    const struct {
        int list;
        int index;
        int run;
        int real;
        const char* text;
    } runs[] = {
        {1034, 0, 1004, 1036, "VelnorSDK Buffer Encrypt Error (4)"},
        {1034, 3, 1004, 1036, "VelnorSDK Buffer Decrypt Error (2)"},
        {1043, 0, 1005, 1049, "VelnorSDK Buffer Sign Error (3)"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.text);
        choose(app.item(r.list), r.index);
        SetWindowTextA(app.item(r.real), "earlier result");
        click(app.item(r.run));
        HWND box = app.wait_box();
        ASSERT_NE(box, nullptr);
        // The dialog is a child window, so the system makes its top-level
        // window the owner.
        const HWND owner = GetWindow(box, GW_OWNER);
        EXPECT_TRUE(owner == app.dialog || owner == app.main) << "the box has no owner";
        EXPECT_EQ(app.answer_box(), r.text);
        EXPECT_EQ(app.text(r.real), "earlier result");
    }
    const std::string dir = scratch("error_library_files");
    set_direction(app, true);
    EXPECT_EQ(run_file(app, 0, "sixteen byte key", dir + "\\in", dir + "\\out"),
              "VelnorSDK file encrypt Error (File Write Error)");
    set_direction(app, false);
    EXPECT_EQ(run_file(app, 0, "sixteen byte key", dir + "\\in", dir + "\\out"),
              "VelnorSDK file decrypt Error (File Read Error)");
}

}  // namespace
