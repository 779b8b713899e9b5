// Drives the test application as a user would: started by CreateProcess in its
// own folder, then reached only through its windows (found by class, owner
// process and control identifier), their texts, list entries and messages.
// Every wait polls a condition until a deadline; nothing waits a fixed time.
#ifndef VELNOR_GUI_SUPPORT_H
#define VELNOR_GUI_SUPPORT_H

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace gui {

const DWORD DeadlineMs = 30000;

// A Unix path from the environment as wine sees it, on drive Z:.
inline std::string env_path(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr) return std::string();
    std::string path = std::string("Z:") + value;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

inline std::string folder_of(const std::string& path)
{
    return path.substr(0, path.find_last_of('\\'));
}

template <typename Condition>
bool wait_until(Condition condition, DWORD limitMs = DeadlineMs)
{
    const ULONGLONG end = GetTickCount64() + limitMs;
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() > end) return condition();
        Sleep(10);
    }
}

inline std::string lower(std::string text)
{
    for (char& c : text) c = (char)std::tolower((unsigned char)c);
    return text;
}

inline std::string class_of(HWND window)
{
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

inline std::string text_of(HWND window)
{
    char text[1024] = {};
    SendMessageA(window, WM_GETTEXT, sizeof text, (LPARAM)text);
    return text;
}

// The visible top-level windows of a process with the given class.
inline std::vector<HWND> top_windows(DWORD pid, const char* className)
{
    struct Search {
        DWORD pid;
        const char* className;
        std::vector<HWND> found;
    } search{pid, className, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            Search& s = *reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s.pid && IsWindowVisible(window) && class_of(window) == s.className)
                s.found.push_back(window);
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

inline HWND message_box(DWORD pid)
{
    for (HWND box : top_windows(pid, "#32770"))
        if (GetDlgItem(box, IDOK) != nullptr && GetDlgItem(box, IDCANCEL) == nullptr) return box;
    return nullptr;
}

// The message of a box: its one static control with text.
inline std::string box_text(HWND box)
{
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (lower(class_of(child)) == "static" && !text_of(child).empty()) text = text_of(child);
    return text;
}

inline void click(HWND button)
{
    // Posted, because a click may open a modal box that only this driver closes.
    PostMessageA(button, BM_CLICK, 0, 0);
}

inline void press_ok(HWND box)
{
    HWND ok = GetDlgItem(box, IDOK);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)ok);
}

inline void type_text(HWND edit, const std::string& text)
{
    SendMessageA(edit, WM_SETTEXT, 0, (LPARAM)text.c_str());
}

// Asked in UTF-16: wine hands an ANSI caller's CB_GETLBTEXT from another
// process back unconverted.
inline std::vector<std::string> list_entries(HWND list)
{
    std::vector<std::string> entries;
    const int count = (int)SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        char narrow[256] = {};
        if (SendMessageW(list, CB_GETLBTEXTLEN, i, 0) < 256) SendMessageW(list, CB_GETLBTEXT, i, (LPARAM)text);
        WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
        entries.push_back(narrow);
    }
    return entries;
}

inline int list_selection(HWND list)
{
    return (int)SendMessageA(list, CB_GETCURSEL, 0, 0);
}

// Chooses an entry as a user does: selection, then the drop-down list opened
// and closed up, which sends CBN_CLOSEUP to the dialog.
inline void choose(HWND list, int index)
{
    SendMessageA(list, CB_SETCURSEL, index, 0);
    SendMessageA(list, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageA(list, CB_SHOWDROPDOWN, FALSE, 0);
}

struct App {
    PROCESS_INFORMATION process = {};
    HWND main = nullptr;
    HWND dialog = nullptr;

    App() = default;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Starts the program with its own folder as the working directory. Under
    // load wine has been seen to refuse a start now and then: a few attempts,
    // each refusal reported.
    bool start(const std::string& exe)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            STARTUPINFOA startup = {};
            startup.cb = sizeof startup;
            std::string commandLine = "\"" + exe + "\"";
            if (CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                               folder_of(exe).c_str(), &startup, &process))
                return true;
            std::fprintf(stderr, "CreateProcess %s: error %lu\n", exe.c_str(), GetLastError());
        }
        return false;
    }

    DWORD pid() const { return process.dwProcessId; }

    bool wait_main_window()
    {
        const bool shown = wait_until([&] {
            std::vector<HWND> windows = top_windows(pid(), " ");
            main = windows.empty() ? nullptr : windows.front();
            return main != nullptr;
        });
        if (shown) dialog = FindWindowExA(main, nullptr, "#32770", nullptr);
        return shown && dialog != nullptr;
    }

    HWND item(int id) const { return GetDlgItem(dialog, id); }
    std::string text(int id) const { return text_of(item(id)); }

    HWND wait_box(DWORD limitMs = DeadlineMs) const
    {
        HWND box = nullptr;
        wait_until([&] { return (box = message_box(pid())) != nullptr; }, limitMs);
        return box;
    }

    // Reads the box's message, presses OK and waits until the box has gone.
    std::string answer_box()
    {
        HWND box = wait_box();
        if (box == nullptr) return "(no box)";
        const std::string text = box_text(box);
        press_ok(box);
        wait_until([&] { return !IsWindow(box); });
        return text;
    }

    bool exited(DWORD limitMs = DeadlineMs) const
    {
        return WaitForSingleObject(process.hProcess, limitMs) == WAIT_OBJECT_0;
    }

    DWORD exit_code() const
    {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }

    // Closes the main window as a user does, with Close from its system menu.
    void close()
    {
        if (main != nullptr) PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    ~App()
    {
        if (process.hProcess == nullptr) return;
        if (!exited(0)) {
            close();
            if (!exited(5000)) TerminateProcess(process.hProcess, 1);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
};

// A new folder of this driver's own in the temp folder (the wrapper script
// empties the temp folder before each run).
inline std::string scratch(const std::string& name)
{
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    std::string dir = std::string(base) + "velnor_gui_" + std::to_string(GetCurrentProcessId()) + "_" + name;
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// A copy of the program in a folder of its own, with ..\VelnorSDKdll as given.
inline std::string program_copy(const std::string& exe, const std::string& name, const std::string& library)
{
    const std::string root = scratch(name);
    const std::string appFolder = root + "\\VelnorSDK_TestVC";
    CreateDirectoryA(appFolder.c_str(), nullptr);
    CopyFileA(exe.c_str(), (appFolder + "\\VelnorSDK_TestVC.exe").c_str(), FALSE);
    if (!library.empty()) {
        CreateDirectoryA((root + "\\VelnorSDKdll").c_str(), nullptr);
        CopyFileA(library.c_str(), (root + "\\VelnorSDKdll\\VelnorSDKdll.dll").c_str(), FALSE);
    }
    return appFolder + "\\VelnorSDK_TestVC.exe";
}

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline bool write_file(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return bool(out);
}

// Paths of any length go through the wide calls with the \\?\ prefix: the
// ANSI calls stop at 260 characters.
inline std::wstring long_path(const std::string& path)
{
    std::wstring wide(path.size() + 1, L'\0');
    wide.resize((size_t)MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], (int)wide.size()));
    if (!wide.empty()) wide.pop_back();
    return L"\\\\?\\" + wide;
}

inline std::string narrow_of(const std::wstring& text)
{
    char narrow[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

inline bool make_folder(const std::string& path)
{
    return CreateDirectoryW(long_path(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

inline bool write_long(const std::string& path, const std::string& content)
{
    HANDLE file = CreateFileW(long_path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, content.data(), (DWORD)content.size(), &written, nullptr) &&
                    written == content.size();
    CloseHandle(file);
    return ok;
}

inline std::string read_long(const std::string& path)
{
    HANDLE file = CreateFileW(long_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(no file)";
    std::string content;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) content.append(chunk, got);
    CloseHandle(file);
    return content;
}

// Every folder and file under dir, at any depth, by its path below dir: a
// folder maps to "(folder)", a file to its content.
inline std::map<std::string, std::string> tree(const std::string& dir, const std::string& below = "")
{
    std::map<std::string, std::string> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(long_path(dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::string name = narrow_of(found.cFileName);
        if (name == "." || name == "..") continue;
        const std::string path = below + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            entries[path] = "(folder)";
            for (const auto& entry : tree(dir + "\\" + name, path + "\\")) entries.insert(entry);
        } else {
            entries[path] = read_long(dir + "\\" + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

}  // namespace gui

#endif
