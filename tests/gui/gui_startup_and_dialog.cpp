// The test application's start-up, main window, test dialog and web links,
// driven through its windows under wine.
#include "gui_support.h"

#include <cstdio>

#ifndef VELNOR_WEB_HOST
#define VELNOR_WEB_HOST "www.velnor.example"
#endif

namespace {

using namespace gui;

const std::vector<std::string> CipherListTexts = {"  AES",  "  DES",      "  Tripple DES", "  CAST128",
                                                  "  ARC4", "  BLOWFISH", "  TWOFISH"};

std::string app_exe()
{
    return env_path("VELNOR_APP");
}

TEST(Startup, WithoutTheLibraryOnlyTheNotFoundBoxThenExitZero)
{
    App app;
    ASSERT_TRUE(app.start(program_copy(app_exe(), "no_library", "")));
    HWND box = app.wait_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    EXPECT_EQ(box_text(box), "..\\VelnorSDKdll\\VelnorSDKdll.dll not found!");
    EXPECT_TRUE(top_windows(app.pid(), " ").empty());
    press_ok(box);
    ASSERT_TRUE(app.exited());
    EXPECT_EQ(app.exit_code(), 0u);
}

TEST(Startup, ALibraryWithoutTheHashExportGivesExactlyOneBoxThenExitZero)
{
    App app;
    ASSERT_TRUE(app.start(program_copy(app_exe(), "fake_library", env_path("VELNOR_FAKE_DLL"))));
    HWND box = app.wait_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box_text(box), "Failed to Get procedure address");
    press_ok(box);
    bool second = false;
    ASSERT_TRUE(wait_until([&] {
        HWND next = message_box(app.pid());
        if (next != nullptr && next != box) second = true;
        return app.exited(0);
    }));
    EXPECT_FALSE(second);
    EXPECT_TRUE(top_windows(app.pid(), " ").empty());
    EXPECT_EQ(app.exit_code(), 0u);
}

TEST(MainWindow, TitlePlaceSizeAndFrameThenCloseEndsWithZero)
{
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    EXPECT_EQ(text_of(app.main), "VelnorSDK 1.5 - Visual C Test App (" VELNOR_WEB_HOST ")");
    RECT frame = {};
    GetWindowRect(app.main, &frame);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.right - frame.left, 622);
    EXPECT_EQ(frame.bottom - frame.top, 440);
    const LONG style = GetWindowLongA(app.main, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_FALSE(style & WS_POPUP);

    const LONG dialogStyle = GetWindowLongA(app.dialog, GWL_STYLE);
    EXPECT_TRUE(dialogStyle & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(app.dialog));

    app.close();
    ASSERT_TRUE(app.exited());
    EXPECT_EQ(app.exit_code(), 0u);
}

// The 64-bit build declares Common Controls 6.0.0.0 for its own architecture.
TEST(MainWindow, ManifestNamesCommonControlsForThisArchitecture)
{
    HMODULE image = LoadLibraryExA(app_exe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(found, nullptr);
    const char* data = (const char*)LockResource(LoadResource(image, found));
    const std::string manifest(data, SizeofResource(image, found));
    FreeLibrary(image);
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
                            "processorArchitecture=\"amd64\""),
              std::string::npos)
        << manifest;
}

TEST(TestDialog, StartStateOfEveryPanel)
{
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());

    EXPECT_EQ(list_entries(app.item(1029)), CipherListTexts);
    EXPECT_EQ(list_selection(app.item(1029)), 0);
    EXPECT_EQ(list_entries(app.item(1034)),
              (std::vector<std::string>{"AES Encrypt 1 (128 bit key)", "AES Decrypt 1 (128 bit key)",
                                        "AES Encrypt 2 (128 bit key)", "AES Decrypt 2 (128 bit key)",
                                        "AES Encrypt 3 (192 bit key)", "AES Decrypt 3 (192 bit key)",
                                        "AES Encrypt 4 (256 bit key)", "AES Decrypt 4 (256 bit key)"}));
    EXPECT_EQ(list_selection(app.item(1034)), 0);
    EXPECT_EQ(app.text(1032), "506812A45f08c889b97f5980038b8359");
    EXPECT_EQ(app.text(1033), "00010203050607080a0b0c0d0f101112");
    EXPECT_EQ(app.text(1037), "d8f532538289ef7d06b506a4fd5be9c9");
    EXPECT_EQ(app.text(1036), "");
    EXPECT_EQ(app.text(1004), "ENCRYPT BUFFER");

    EXPECT_EQ(list_entries(app.item(1041)),
              (std::vector<std::string>{"  MD5", "  SHA-1", "  SHA-256", "  SHA-512", "  Whirlpool"}));
    EXPECT_EQ(list_selection(app.item(1041)), 0);
    EXPECT_EQ(list_entries(app.item(1043)),
              (std::vector<std::string>{"MD5 Test Vector 1", "MD5 Test Vector 2", "MD5 Test Vector 3",
                                        "MD5 Test Vector 4", "MD5 Test Vector 5"}));
    EXPECT_EQ(list_selection(app.item(1043)), 0);
    EXPECT_EQ(app.text(1044), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_EQ(app.text(1047), "d174ab98d277d9f5a5611c2c9f419d9f");
    EXPECT_EQ(app.text(1049), "");
    EXPECT_EQ(app.text(1005), "SIGN BUFFER");

    EXPECT_EQ(list_entries(app.item(1051)), CipherListTexts);
    EXPECT_EQ(list_selection(app.item(1051)), 0);
    EXPECT_EQ(SendMessageA(app.item(1052), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(app.item(1053), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(app.text(1054), "ENCRYPT");
    EXPECT_EQ(app.text(1003), "");
    EXPECT_EQ(app.text(1006), "");
    EXPECT_EQ(app.text(1056), "");
    // The key field masks what is typed.
    EXPECT_TRUE(GetWindowLongA(app.item(1056), GWL_STYLE) & ES_PASSWORD);
    EXPECT_NE(SendMessageA(app.item(1056), EM_GETPASSWORDCHAR, 0, 0), 0);

    // The picture buttons carry their bitmaps: 141 x 19, 141 x 19 and 141 x 36.
    const int heights[] = {19, 19, 36};
    for (int i = 0; i < 3; ++i) {
        const LRESULT image = SendMessageA(app.item(1007 + i), BM_GETIMAGE, IMAGE_BITMAP, 0);
        EXPECT_NE(image, 0) << "button " << 1007 + i;
        BITMAP info = {};
        if (image != 0 && GetObjectA((HBITMAP)image, sizeof info, &info) == sizeof info) {
            EXPECT_EQ(info.bmWidth, 141);
            EXPECT_EQ(info.bmHeight, heights[i]);
        }
    }
}

TEST(TestDialog, DirectionRadiosSetTheFileButtonCaption)
{
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    const struct {
        int radio;
        const char* caption;
    } clicks[] = {{1053, "DECRYPT"}, {1053, "DECRYPT"}, {1052, "ENCRYPT"}, {1052, "ENCRYPT"}, {1053, "DECRYPT"}};
    for (const auto& c : clicks) {
        SendMessageA(app.item(c.radio), BM_CLICK, 0, 0);
        EXPECT_EQ(SendMessageA(app.item(c.radio), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendMessageA(app.item(c.radio == 1052 ? 1053 : 1052), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(app.text(1054), c.caption) << "after a click on " << c.radio;
    }
}

// The colour on screen near the right end of a control, inside its border
// (labels centre their text and fields start theirs on the left).
COLORREF colour_inside(HWND control)
{
    RECT r = {};
    GetWindowRect(control, &r);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, r.right - 4, (r.top + r.bottom) / 2);
    ReleaseDC(nullptr, screen);
    return colour;
}

TEST(TestDialog, LabelsAndReadOnlyFieldsAreBlackOnWhiteOthersKeepTheSystemColours)
{
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());
    const COLORREF white = RGB(255, 255, 255);
    const int whiteControls[] = {1028, 1030, 1031, 1035, 1038, 1039, 1040, 1042, 1045, 1046, 1048,
                                 1050, 1055, 1057, 1058, 1032, 1033, 1036, 1037, 1044, 1047, 1049};
    // Polled until the dialog has been painted.
    for (int id : whiteControls)
        EXPECT_TRUE(wait_until([&] { return colour_inside(app.item(id)) == white; }))
            << "control " << id << " shows " << std::hex << colour_inside(app.item(id));
    // The radio buttons and the dialog itself keep the system's face colour.
    const COLORREF face = colour_inside(app.dialog);
    EXPECT_NE(face, white);
    EXPECT_EQ(colour_inside(app.item(1052)), face);
    EXPECT_EQ(colour_inside(app.item(1053)), face);
}

// The lines that the stand-in for explorer.exe has recorded.
std::vector<std::string> recorded(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(read_file(log));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

TEST(WebLinks, EachButtonStartsExplorerWithTheAddressTwice)
{
    // The Windows directory's explorer.exe is replaced by a recorder in this
    // private prefix; wine's own desktop runs system32\explorer.exe.
    char windir[MAX_PATH] = {};
    GetWindowsDirectoryA(windir, sizeof windir);
    const std::string explorer = std::string(windir) + "\\explorer.exe";
    ASSERT_TRUE(CopyFileA(env_path("VELNOR_RECORDER").c_str(), explorer.c_str(), FALSE)) << explorer;

    const std::string log = scratch("links") + "\\links.log";
    SetEnvironmentVariableA("VELNOR_LINK_LOG", log.c_str());
    App app;
    ASSERT_TRUE(app.start(app_exe()));
    ASSERT_TRUE(app.wait_main_window());

    const struct {
        int button;
        const char* page;
    } links[] = {{1007, "/velnor_sdk_buy.htm"}, {1008, "/velnor_sdk_details.htm"}, {1009, "/VelnorSDKmanual.pdf"}};
    size_t expected = 0;
    for (const auto& link : links) {
        const std::string address = std::string("http://" VELNOR_WEB_HOST) + link.page;
        for (int press = 0; press < 2; ++press) {
            click(app.item(link.button));
            ++expected;
            ASSERT_TRUE(wait_until([&] { return recorded(log).size() >= expected; }))
                << "no start recorded for " << link.page << " press " << press + 1;
            const std::string line = recorded(log)[expected - 1];
            // The recorder itself ran, from the Windows directory, with the address twice.
            EXPECT_EQ(lower(line), lower(explorer + "|" + address + " " + address));
        }
    }
    EXPECT_EQ(recorded(log).size(), 6u);
    EXPECT_EQ(message_box(app.pid()), nullptr);
}

}  // namespace
