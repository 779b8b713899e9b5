// A library whose six bound exports answer every call with an error and write
// nothing, for the test application's error boxes. Each export has its own
// code, so a box shows which call it reports.
#include <windows.h>

#include <cstdint>

extern "C" {

__declspec(dllexport) int32_t WINAPI VelnorBufferEncrypt(int32_t, int32_t, const uint8_t*, int32_t, const uint8_t*,
                                                         uint8_t*, int32_t, int32_t*)
{
    return 4;
}

__declspec(dllexport) int32_t WINAPI VelnorBufferDecrypt(int32_t, int32_t, const uint8_t*, int32_t, const uint8_t*,
                                                         uint8_t*, int32_t)
{
    return 2;
}

__declspec(dllexport) int32_t WINAPI VelnorHashFullBuffer(int32_t, const uint8_t*, int32_t, uint8_t*, int32_t*)
{
    return 3;
}

__declspec(dllexport) int32_t WINAPI VelnorFileEncrypt(int32_t, const uint8_t*, int32_t, const char*, const char*)
{
    return 6;
}

__declspec(dllexport) int32_t WINAPI VelnorFileDecrypt(int32_t, const uint8_t*, int32_t, const char*, const char*)
{
    return 7;
}

__declspec(dllexport) int32_t WINAPI VelnorGetErrorStr(int32_t code, char* text)
{
    const char* message = code == 6 ? "File Write Error" : code == 7 ? "File Read Error" : "unknown error";
    while (*message != '\0') *text++ = *message++;
    return 0;
}

}  // extern "C"
