// VelnorSDK_TestVC: binds VelnorSDKdll at run time and, from one dialog inside
// one window, runs the built-in known-answer vectors of every cipher and hash
// and encrypts or decrypts files with a typed key.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "VelnorSDK.h"
#include "app_text.h"
#include "resource.h"
#include "test_vectors.h"

#ifndef VELNOR_WEB_HOST
#define VELNOR_WEB_HOST "www.velnor.example"
#endif

namespace {

// The exports' calling convention is the Windows API's own.
typedef int32_t(WINAPI* BufferEncryptFunction)(int32_t algorithm, int32_t initKey, const uint8_t* key,
                                               int32_t keyBits, const uint8_t* input, uint8_t* output,
                                               int32_t length, int32_t* outputLength);
typedef int32_t(WINAPI* BufferDecryptFunction)(int32_t algorithm, int32_t initKey, const uint8_t* key,
                                               int32_t keyBits, const uint8_t* input, uint8_t* output,
                                               int32_t length);
typedef int32_t(WINAPI* HashFullBufferFunction)(int32_t algorithm, const uint8_t* data, int32_t length,
                                                uint8_t* digest, int32_t* digestLength);
typedef int32_t(WINAPI* FileCipherFunction)(int32_t algorithm, const uint8_t* key, int32_t keyBits,
                                            const char* inputPath, const char* outputPath);
typedef int32_t(WINAPI* GetErrorStrFunction)(int32_t resultCode, char* errorText);

// Each pointer type must be the public header's declaration exactly, calling
// convention included: a pointer that lost it would leave the arguments on the
// stack after every call on 32-bit Windows.
static_assert(std::is_same<BufferEncryptFunction, decltype(&VelnorBufferEncrypt)>::value, "VelnorBufferEncrypt");
static_assert(std::is_same<BufferDecryptFunction, decltype(&VelnorBufferDecrypt)>::value, "VelnorBufferDecrypt");
static_assert(std::is_same<HashFullBufferFunction, decltype(&VelnorHashFullBuffer)>::value, "VelnorHashFullBuffer");
static_assert(std::is_same<FileCipherFunction, decltype(&VelnorFileEncrypt)>::value, "VelnorFileEncrypt");
static_assert(std::is_same<FileCipherFunction, decltype(&VelnorFileDecrypt)>::value, "VelnorFileDecrypt");
static_assert(std::is_same<GetErrorStrFunction, decltype(&VelnorGetErrorStr)>::value, "VelnorGetErrorStr");

const char LibraryPath[] = "..\\VelnorSDKdll\\VelnorSDKdll.dll";
const char LibraryMissingText[] = "..\\VelnorSDKdll\\VelnorSDKdll.dll not found!";
const char ExportMissingText[] = "Failed to Get procedure address";
const char InPathTooLongText[] = "Input file path is too long (at most 260 characters)";
const char OutPathTooLongText[] = "Output file path is too long (at most 260 characters)";
const char MainClassName[] = " ";
const char WebHost[] = VELNOR_WEB_HOST;
const char MainTitle[] = "VelnorSDK 1.5 - Visual C Test App (" VELNOR_WEB_HOST ")";

HINSTANCE AppInstance;
HINSTANCE LibraryHandle;
HBRUSH WhiteBrush;
BufferEncryptFunction BufferEncryptProc;
BufferDecryptFunction BufferDecryptProc;
HashFullBufferFunction HashFullBufferProc;
FileCipherFunction FileEncryptProc;
FileCipherFunction FileDecryptProc;
GetErrorStrFunction GetErrorStrProc;

// Positions last chosen in the cipher and hash lists.
int32_t CipherPosition;
int32_t HashPosition;

// Paths handed to the library: 260 characters and the terminator.
char InFilePath[261];
char OutFilePath[261];

void ShowMessage(HWND owner, const char* text)
{
    MessageBoxA(owner, text, nullptr, MB_OK);
}

// Binds one export into its pointer; false when the library lacks it.
template <typename F>
bool BindExport(const char* name, F& pointer)
{
    pointer = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(LibraryHandle, name)));
    return pointer != nullptr;
}

// ---------------------------------------------------------------- panels

// Adds the texts in order and selects the entry that begins with texts[index].
LRESULT FillComboBox(HWND dialog, const char* const* texts, int listId, int index)
{
    for (int i = 0; texts[i] != nullptr; ++i)
        SendDlgItemMessageA(dialog, listId, CB_ADDSTRING, 0, (LPARAM)texts[i]);
    return SendDlgItemMessageA(dialog, listId, CB_SELECTSTRING, 0, (LPARAM)texts[index]);
}

// The position or index chosen in a list; -1 when it has none or it lies
// outside the table it indexes.
int32_t ListChoice(HWND dialog, int listId, int32_t tableSize)
{
    const LRESULT choice = SendDlgItemMessageA(dialog, listId, CB_GETCURSEL, 0, 0);
    return choice >= 0 && choice < tableSize ? (int32_t)choice : -1;
}

void ShowCipherVector(HWND dialog, const CipherTestVector& tvp)
{
    SetDlgItemTextA(dialog, IDC_CIPHER_SOURCE, tvp.source);
    SetDlgItemTextA(dialog, IDC_CIPHER_KEY, tvp.key);
    SetDlgItemTextA(dialog, IDC_CIPHER_EXPECTED, tvp.expected);
    SetDlgItemTextA(dialog, IDC_RUN_CIPHER, tvp.direction == 0 ? "ENCRYPT BUFFER" : "DECRYPT BUFFER");
}

void OnCipherAlgorithmChosen(HWND dialog)
{
    const int32_t position = ListChoice(dialog, IDC_CIPHER_LIST, CipherListSize);
    if (position < 0) return;
    CipherPosition = position;
    SendDlgItemMessageA(dialog, IDC_CIPHER_VECTOR_LIST, CB_RESETCONTENT, 0, 0);
    SetDlgItemTextA(dialog, IDC_CIPHER_REAL, "");
    FillComboBox(dialog, CipherVectorNames[position], IDC_CIPHER_VECTOR_LIST, 0);
    ShowCipherVector(dialog, CipherVectors[position][0]);
}

void OnCipherVectorChosen(HWND dialog)
{
    const int32_t index = ListChoice(dialog, IDC_CIPHER_VECTOR_LIST, CipherVectorCounts[CipherPosition]);
    if (index < 0) return;
    SetDlgItemTextA(dialog, IDC_CIPHER_REAL, "");
    ShowCipherVector(dialog, CipherVectors[CipherPosition][index]);
}

// One buffer call with a fresh key setup; the result as hex text in the real
// result field, or the library's code in a box owned by the dialog.
void RunCipherVector(int32_t algorithm, const CipherTestVector& tvp, HWND dialog)
{
    uint8_t srcbuf[512] = {};
    uint8_t srckey[512] = {};
    uint8_t resbuf[512] = {};
    char resbuf2[512] = {};
    int32_t outbuf_len = 0;

    const int32_t length = (int32_t)(strnlen(tvp.source, sizeof tvp.source) / 2);
    const int32_t keyLength = (int32_t)(strnlen(tvp.key, sizeof tvp.key) / 2);
    HexToBytes(tvp.source, srcbuf, length);
    HexToBytes(tvp.key, srckey, keyLength);
    const int32_t keyBits = keyLength * 8;

    int32_t result;
    if (tvp.direction == 0) {
        result = BufferEncryptProc(algorithm, 1, srckey, keyBits, srcbuf, resbuf, length, &outbuf_len);
    } else {
        result = BufferDecryptProc(algorithm, 1, srckey, keyBits, srcbuf, resbuf, length);
        if (result == 0) outbuf_len = length;
    }
    if (result != 0) {
        std::memset(srcbuf, 0, sizeof srcbuf);
        std::snprintf((char*)srcbuf, sizeof srcbuf,
                      tvp.direction == 0 ? "VelnorSDK Buffer Encrypt Error (%d)" : "VelnorSDK Buffer Decrypt Error (%d)",
                      (int)result);
        ShowMessage(dialog, (const char*)srcbuf);
        return;
    }
    BytesToHex(resbuf, outbuf_len, resbuf2, sizeof resbuf2);
    SetDlgItemTextA(dialog, IDC_CIPHER_REAL, resbuf2);
}

void OnRunCipherVector(HWND dialog)
{
    // The run takes the list's current selection, closed up or not.
    const int32_t index = ListChoice(dialog, IDC_CIPHER_VECTOR_LIST, CipherVectorCounts[CipherPosition]);
    if (index < 0) return;
    RunCipherVector(CipherAlgorithmOfPosition(CipherPosition), CipherVectors[CipherPosition][index], dialog);
}

void ShowHashVector(HWND dialog, const HashTestVector& tvp)
{
    SetDlgItemTextA(dialog, IDC_HASH_TEXT, tvp.text);
    SetDlgItemTextA(dialog, IDC_HASH_EXPECTED, tvp.expected);
}

void OnHashAlgorithmChosen(HWND dialog)
{
    const int32_t position = ListChoice(dialog, IDC_HASH_LIST, HashListSize);
    if (position < 0) return;
    HashPosition = position;
    SendDlgItemMessageA(dialog, IDC_HASH_VECTOR_LIST, CB_RESETCONTENT, 0, 0);
    SetDlgItemTextA(dialog, IDC_HASH_REAL, "");
    ShowHashVector(dialog, HashVectors[position][0]);
    FillComboBox(dialog, HashVectorNames[position], IDC_HASH_VECTOR_LIST, 0);
}

void OnHashVectorChosen(HWND dialog)
{
    const int32_t index = ListChoice(dialog, IDC_HASH_VECTOR_LIST, HashVectorCounts[HashPosition]);
    if (index < 0) return;
    SetDlgItemTextA(dialog, IDC_HASH_REAL, "");
    ShowHashVector(dialog, HashVectors[HashPosition][index]);
}

void RunHashVector(int32_t algorithm, const char* text, HWND dialog)
{
    uint8_t resbuf[512] = {};
    char resbuf2[512] = {};
    char srcbuf[512] = {};
    int32_t outbuf_len = 0;

    const int32_t result = HashFullBufferProc(algorithm, (const uint8_t*)text,
                                              (int32_t)strnlen(text, sizeof HashTestVector::text), resbuf, &outbuf_len);
    if (result != 0) {
        std::snprintf(srcbuf, sizeof srcbuf, "VelnorSDK Buffer Sign Error (%d)", (int)result);
        ShowMessage(dialog, srcbuf);
        return;
    }
    BytesToHex(resbuf, outbuf_len, resbuf2, sizeof resbuf2);
    SetDlgItemTextA(dialog, IDC_HASH_REAL, resbuf2);
}

void OnRunHashVector(HWND dialog)
{
    const int32_t index = ListChoice(dialog, IDC_HASH_VECTOR_LIST, HashVectorCounts[HashPosition]);
    if (index < 0) return;
    RunHashVector(HashAlgorithmOfPosition(HashPosition), HashVectors[HashPosition][index].text, dialog);
}

// Fills a path buffer (and its field) from the system's Open dialog. No flag
// asks for an existing file, so a new output name can be typed.
void SelectFile(HWND dialog, char* pathBuffer, size_t pathSize, int fieldId)
{
    char path[260] = {};
    OPENFILENAMEA Ofn = {};
    Ofn.lStructSize = sizeof Ofn;
    Ofn.hwndOwner = dialog;
    Ofn.lpstrFilter = "All Files\0*.*\0";
    Ofn.nFilterIndex = 1;
    Ofn.lpstrFile = path;
    Ofn.nMaxFile = sizeof path;
    Ofn.lpstrInitialDir = ".\\";
    Ofn.lpstrTitle = "Select File";
    Ofn.Flags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameA(&Ofn)) return;
    std::memset(pathBuffer, 0, pathSize);
    std::snprintf(pathBuffer, pathSize, "%s", path);
    SetDlgItemTextA(dialog, fieldId, pathBuffer);
}

// Reads a path field into its buffer (260 characters and the terminator).
// False, with the buffer empty, when the text is longer: cut to fit, it would
// name some other file.
template <size_t N>
bool ReadPathField(HWND dialog, int fieldId, char (&path)[N])
{
    char text[N + 1] = {};  // one more than the buffer, so that a longer text shows
    GetDlgItemTextA(dialog, fieldId, text, sizeof text);
    const size_t length = strnlen(text, sizeof text);
    std::memset(path, 0, N);
    if (length >= N) return false;
    std::memcpy(path, text, length);
    return true;
}

// Encrypts or decrypts the input file into the output file with the typed
// characters as the key bytes; the outcome in a box without owner.
void RunFileCipher(HWND dialog)
{
    const bool encrypt = IsDlgButtonChecked(dialog, IDC_ENCRYPT_RADIO) == BST_CHECKED;
    char key[256] = {};
    char s[200] = {};
    char errorstr[256] = {};

    const int32_t position = ListChoice(dialog, IDC_FILE_CIPHER_LIST, CipherListSize);
    if (position < 0) return;
    // A longer key arrives cut to 255 characters; that is 2040 bits, above
    // every cipher's largest key (ARC4's 1024), so the library refuses it by
    // its length.
    GetDlgItemTextA(dialog, IDC_FILE_KEY, key, sizeof key);
    const bool inFits = ReadPathField(dialog, IDC_IN_FILE, InFilePath);
    const bool outFits = ReadPathField(dialog, IDC_OUT_FILE, OutFilePath);
    if (!inFits || !outFits) {
        SecureZeroMemory(key, sizeof key);
        ShowMessage(nullptr, inFits ? OutPathTooLongText : InPathTooLongText);
        return;
    }

    const int32_t algorithm = CipherAlgorithmOfPosition(position);
    const int32_t keyBits = (int32_t)strnlen(key, sizeof key) * 8;
    const int32_t result = (encrypt ? FileEncryptProc : FileDecryptProc)(algorithm, (const uint8_t*)key, keyBits,
                                                                         InFilePath, OutFilePath);
    // The key is a secret: it stays no longer than the call needs it.
    SecureZeroMemory(key, sizeof key);

    if (result == 0) {
        ShowMessage(nullptr, encrypt ? "File Encryption Complete" : "File Decryption Complete");
        return;
    }
    GetErrorStrProc(result, errorstr);
    errorstr[sizeof errorstr - 1] = '\0';
    if (result == 4) {
        const size_t used = strnlen(errorstr, sizeof errorstr);
        std::snprintf(errorstr + used, sizeof errorstr - used, ". Valid key sizes for this cipher in bytes: %s",
                      KeySizeHints[algorithm]);
    }
    std::snprintf(s, sizeof s, encrypt ? "VelnorSDK file encrypt Error (%s)" : "VelnorSDK file decrypt Error (%s)",
                  errorstr);
    ShowMessage(nullptr, s);
}

// ---------------------------------------------------------------- test dialog

void OnInitTestDialog(HWND dialog)
{
    for (int i = 0; i < 3; ++i) {
        HBITMAP picture = LoadBitmapA(AppInstance, MAKEINTRESOURCEA(IDB_BUY + i));
        SendDlgItemMessageA(dialog, IDC_LINK_BUY + i, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)picture);
    }
    FillComboBox(dialog, CipherNames, IDC_CIPHER_LIST, 0);
    FillComboBox(dialog, HashNames, IDC_HASH_LIST, 0);
    FillComboBox(dialog, CipherNames, IDC_FILE_CIPHER_LIST, 0);
    FillComboBox(dialog, CipherVectorNames[0], IDC_CIPHER_VECTOR_LIST, 0);
    FillComboBox(dialog, HashVectorNames[0], IDC_HASH_VECTOR_LIST, 0);

    const CipherTestVector& cipher = CipherVectors[0][0];
    SetDlgItemTextA(dialog, IDC_CIPHER_SOURCE, cipher.source);
    SetDlgItemTextA(dialog, IDC_CIPHER_KEY, cipher.key);
    SetDlgItemTextA(dialog, IDC_CIPHER_EXPECTED, cipher.expected);
    const HashTestVector& hash = HashVectors[0][0];
    SetDlgItemTextA(dialog, IDC_HASH_TEXT, hash.text);
    SetDlgItemTextA(dialog, IDC_HASH_EXPECTED, hash.expected);

    SendDlgItemMessageA(dialog, IDC_ENCRYPT_RADIO, BM_SETCHECK, BST_CHECKED, 0);
}

// Labels and read-only fields are black on white; every other control keeps
// the system's colours.
INT_PTR OnCtlColorStatic(HDC dc, HWND control)
{
    static const int whiteControls[] = {
        IDC_CIPHER_LABEL,     IDC_CIPHER_VECTOR_LABEL, IDC_CIPHER_KEY_LABEL,    IDC_CIPHER_REAL_LABEL,
        IDC_CIPHER_EXPECTED_LABEL, IDC_CIPHER_SOURCE_LABEL, IDC_HASH_LABEL,     IDC_HASH_VECTOR_LABEL,
        IDC_HASH_TEXT_LABEL,  IDC_HASH_EXPECTED_LABEL, IDC_HASH_REAL_LABEL,     IDC_FILE_CIPHER_LABEL,
        IDC_FILE_KEY_LABEL,   IDC_IN_FILE_LABEL,       IDC_OUT_FILE_LABEL,
        IDC_CIPHER_SOURCE,    IDC_CIPHER_KEY,          IDC_CIPHER_REAL,         IDC_CIPHER_EXPECTED,
        IDC_HASH_TEXT,        IDC_HASH_EXPECTED,       IDC_HASH_REAL};
    const int id = GetDlgCtrlID(control);
    for (int white : whiteControls) {
        if (white == id) {
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            return (INT_PTR)WhiteBrush;
        }
    }
    return FALSE;
}

// Starts the Windows directory's explorer.exe with the page's address twice on
// its command line, without waiting for it. A path that does not fit starts nothing.
void OpenWebLink(const char* page)
{
    char address[512];
    if (!FormatWebAddress(WebHost, page, address, sizeof address)) return;

    char windir[260] = {};
    char expl_path[260] = {};
    const UINT length = GetWindowsDirectoryA(windir, sizeof windir);
    if (length == 0 || length >= sizeof windir) return;
    if (!FormatExplorerPath(windir, expl_path, sizeof expl_path)) return;

    char commandLine[2 * sizeof address];
    std::snprintf(commandLine, sizeof commandLine, "%s %s", address, address);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(expl_path, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

void OnDirectionClicked(HWND dialog, int radio, const char* caption)
{
    if (IsDlgButtonChecked(dialog, radio) == BST_CHECKED)
        SetDlgItemTextA(dialog, IDC_RUN_FILE, caption);
}

void OnTestDialogCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_RUN_CIPHER: OnRunCipherVector(dialog); break;
    case IDC_RUN_HASH: OnRunHashVector(dialog); break;
    case IDC_LINK_BUY: OpenWebLink("/velnor_sdk_buy.htm"); break;
    case IDC_LINK_DETAILS: OpenWebLink("/velnor_sdk_details.htm"); break;
    case IDC_LINK_MANUAL: OpenWebLink("/VelnorSDKmanual.pdf"); break;
    case IDC_CIPHER_LIST:
        if (code == CBN_CLOSEUP) OnCipherAlgorithmChosen(dialog);
        break;
    case IDC_CIPHER_VECTOR_LIST:
        if (code == CBN_CLOSEUP) OnCipherVectorChosen(dialog);
        break;
    case IDC_HASH_LIST:
        if (code == CBN_CLOSEUP) OnHashAlgorithmChosen(dialog);
        break;
    case IDC_HASH_VECTOR_LIST:
        if (code == CBN_CLOSEUP) OnHashVectorChosen(dialog);
        break;
    case IDC_ENCRYPT_RADIO:
        if (code == BN_CLICKED) OnDirectionClicked(dialog, IDC_ENCRYPT_RADIO, "ENCRYPT");
        break;
    case IDC_DECRYPT_RADIO:
        if (code == BN_CLICKED) OnDirectionClicked(dialog, IDC_DECRYPT_RADIO, "DECRYPT");
        break;
    case IDC_RUN_FILE: RunFileCipher(dialog); break;
    case IDC_SELECT_IN_FILE: SelectFile(dialog, InFilePath, sizeof InFilePath, IDC_IN_FILE); break;
    case IDC_SELECT_OUT_FILE: SelectFile(dialog, OutFilePath, sizeof OutFilePath, IDC_OUT_FILE); break;
    default: break;
    }
}

INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitTestDialog(dialog);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        return OnCtlColorStatic((HDC)wParam, (HWND)lParam);
    case WM_COMMAND:
        OnTestDialogCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    default:
        return FALSE;
    }
}

HWND CreateTestDialog(HINSTANCE instance, HWND parent, DLGPROC procedure, int templateId)
{
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(templateId), parent, procedure, 0);
    ShowWindow(dialog, SW_SHOWDEFAULT);
    UpdateWindow(dialog);
    return dialog;
}

// ---------------------------------------------------------------- main window

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        INITCOMMONCONTROLSEX controls;
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_DATE_CLASSES;
        InitCommonControlsEx(&controls);
        InitCommonControls();
        CreateTestDialog(AppInstance, window, TestDialogProc, IDD_TESTDIALOG);
        return 0;
    }
    case WM_DESTROY:
        if (WhiteBrush != nullptr) DeleteObject(WhiteBrush);
        FreeLibrary(LibraryHandle);
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

ATOM RegisterMainClass(HINSTANCE instance, UINT style, WNDPROC procedure, LPCSTR cursorName, HBRUSH background,
                       LPCSTR className, LPCSTR iconName, LPCSTR menuName)
{
    WNDCLASSEXA wcex = {};
    wcex.cbSize = sizeof wcex;
    wcex.style = style;
    wcex.lpfnWndProc = procedure;
    wcex.hInstance = instance;
    if (iconName != nullptr) wcex.hIcon = LoadIconA(instance, iconName);
    if (cursorName != nullptr) wcex.hCursor = LoadCursorA(nullptr, cursorName);
    wcex.hbrBackground = background;
    wcex.lpszMenuName = menuName;
    wcex.lpszClassName = className;
    return RegisterClassExA(&wcex);
}

int CreateMainWindow(HINSTANCE instance, int show)
{
    AppInstance = instance;
    HWND window = CreateWindowExA(0, MainClassName, MainTitle, WS_SYSMENU, 0, 0, 622, 440, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr) return 0;
    ShowWindow(window, show);
    UpdateWindow(window);
    return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    LibraryHandle = LoadLibraryA(LibraryPath);
    if (LibraryHandle == nullptr) {
        ShowMessage(nullptr, LibraryMissingText);
        return 0;
    }
    // Bound in this order; the first missing export ends the start.
    if (!BindExport("VelnorBufferEncrypt", BufferEncryptProc) || !BindExport("VelnorBufferDecrypt", BufferDecryptProc) ||
        !BindExport("VelnorHashFullBuffer", HashFullBufferProc) || !BindExport("VelnorFileEncrypt", FileEncryptProc) ||
        !BindExport("VelnorFileDecrypt", FileDecryptProc) || !BindExport("VelnorGetErrorStr", GetErrorStrProc)) {
        ShowMessage(nullptr, ExportMissingText);
        FreeLibrary(LibraryHandle);
        return 0;
    }
    WhiteBrush = CreateSolidBrush(RGB(255, 255, 255));
    RegisterMainClass(instance, CS_HREDRAW | CS_VREDRAW, MainWndProc, IDC_ARROW, (HBRUSH)(COLOR_APPWORKSPACE + 1),
                      MainClassName, MAKEINTRESOURCEA(IDI_VELNOR), nullptr);
    if (!CreateMainWindow(instance, show)) return 0;

    HACCEL accelerators = LoadAcceleratorsA(instance, nullptr);
    MSG msg;
    // No dialog-message processing: the dialog has no keyboard navigation.
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        if (!TranslateAcceleratorA(msg.hwnd, accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return (int)msg.wParam;
}
