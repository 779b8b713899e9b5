// Result texts, hex conversion and the shared library's export list.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

#include "VelnorSDK.h"
#include "test_support.h"

namespace {

// Codes 0 to 7 each map to their own text. Both sides of that range, 8 and -1, plus INT32_MIN, all
// give "unknown error". The call returns 0 in every case.
TEST(ErrorText, EveryCodeHasItsText)
{
    const struct {
        int32_t code;
        const char* text;
    } texts[] = {
        {0, "OK"},
        {1, "ERROR"},
        {2, "Invalid Algorithm"},
        {3, "Invalid Parameters"},
        {4, "Invalid Keysize"},
        {5, "File Open Error"},
        {6, "File Write Error"},
        {7, "File Read Error"},
        {8, "unknown error"},
        {-1, "unknown error"},
        {INT32_MIN, "unknown error"},
    };
    for (const auto& t : texts) {
        char buf[32];
        // Zeroing first supplies the terminator that EXPECT_STREQ relies on, because the call
        // copies its text without one (see the next test).
        std::memset(buf, 0, sizeof buf);
        EXPECT_EQ(VelnorGetErrorStr(t.code, buf), 0);
        EXPECT_STREQ(buf, t.text) << t.code;
    }
}

// Only the text's own characters are written. After code 3, the 18 letters of "Invalid Parameters"
// are in place and byte 18 still holds the 0x7F filler. Writing "OK" over "Invalid Algorithm"
// leaves "OKvalid Algorithm", so callers must clear the buffer themselves.
TEST(ErrorText, CopiesNoTerminator)
{
    char buf[32];
    std::memset(buf, 0x7F, sizeof buf);
    VelnorGetErrorStr(3, buf);
    EXPECT_EQ(std::string(buf, 18), "Invalid Parameters");
    EXPECT_EQ(buf[18], 0x7F);

    std::strcpy(buf, "Invalid Algorithm");
    VelnorGetErrorStr(0, buf);
    EXPECT_STREQ(buf, "OKvalid Algorithm");
}

// A null buffer is not an error: the call still returns 0 and simply has nowhere to write.
TEST(ErrorText, NullBufferWritesNothing)
{
    EXPECT_EQ(VelnorGetErrorStr(3, nullptr), 0);
}

// Two text characters make one byte, and letter case does not matter. A character that is not a
// hex digit counts as zero instead of being refused: "zz" gives 00, "g1" gives 01 and "1g" gives
// 10.
TEST(Hex, TextToBytes)
{
    const struct {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"0a1B", "0a1b"}, {"zz", "00"}, {"g1", "01"}, {"1g", "10"}, {"ABcdEF", "abcdef"}, {"ff00", "ff00"},
    };
    for (const auto& c : cases) {
        uint8_t out[8];
        // The length is counted in text characters, so half as many bytes come out. For example,
        // "ABcdEF" is 6 characters and 3 bytes.
        int32_t len = (int32_t)std::strlen(c.text);
        EXPECT_EQ(VelnorHexBuf2Bin(c.text, out, len), 1) << c.text;
        EXPECT_EQ(to_hex(out, (size_t)len / 2), c.bytes) << c.text;
    }
    // NUL characters and a byte with the high bit set (0xC1) are both read as digit zero, so
    // {0xC1, '5'} gives 0x05.
    const char zeros[2] = {0, 0};
    uint8_t out = 0xEE;
    EXPECT_EQ(VelnorHexBuf2Bin(zeros, &out, 2), 1);
    EXPECT_EQ(out, 0);
    const char high[2] = {(char)0xC1, '5'};
    EXPECT_EQ(VelnorHexBuf2Bin(high, &out, 2), 1);
    EXPECT_EQ(out, 0x05);
}

// Odd lengths (3 or -3) are refused with 0. Lengths 0 and -2 return 1 and convert nothing. Null
// pointers with a positive length are refused. The last check shows that none of these calls
// touched out.
TEST(Hex, RefusalsWriteNothing)
{
    uint8_t out[4] = {7, 7, 7, 7};
    EXPECT_EQ(VelnorHexBuf2Bin("abc", out, 3), 0);
    EXPECT_EQ(VelnorHexBuf2Bin("abc", out, -3), 0);
    EXPECT_EQ(VelnorHexBuf2Bin("ab", out, 0), 1);
    EXPECT_EQ(VelnorHexBuf2Bin("ab", out, -2), 1);
    EXPECT_EQ(VelnorHexBuf2Bin(nullptr, out, 2), 0);
    EXPECT_EQ(VelnorHexBuf2Bin("ab", nullptr, 2), 0);
    EXPECT_EQ(to_hex(out, 4), "07070707");

    // The reverse direction follows the same rules: non-positive lengths return 1, null buffers
    // with length 1 return 0, and text still reads "keep" afterwards.
    char text[8] = "keep";
    const uint8_t bytes[] = {1};
    EXPECT_EQ(VelnorBufBin2Hex(bytes, text, 0), 1);
    EXPECT_EQ(VelnorBufBin2Hex(bytes, text, -4), 1);
    EXPECT_EQ(VelnorBufBin2Hex(nullptr, text, 1), 0);
    EXPECT_EQ(VelnorBufBin2Hex(bytes, nullptr, 1), 0);
    EXPECT_STREQ(text, "keep");
    // Nothing to convert needs no buffers, in either direction.
    EXPECT_EQ(VelnorBufBin2Hex(nullptr, nullptr, 0), 1);
    EXPECT_EQ(VelnorHexBuf2Bin(nullptr, nullptr, 0), 1);
}

// Output is lower-case, two characters per byte plus a terminator. So 3 bytes fill 7 of the 8
// characters, and text[7] keeps its 'x'.
TEST(Hex, BytesToTextAndBack)
{
    const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
    char text[8];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(VelnorBufBin2Hex(bytes, text, 3), 1);
    EXPECT_STREQ(text, "00abff");
    EXPECT_EQ(text[7], 'x');

    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = (uint8_t)i;
    // 256 bytes need 512 characters plus the terminator, hence 513.
    std::string hex(513, '\0');
    ASSERT_EQ(VelnorBufBin2Hex(all.data(), &hex[0], 256), 1);
    EXPECT_EQ(hex.substr(0, 512), to_hex(all));
    // Upper-casing the text checks that the reverse conversion accepts capitals for every byte
    // value from 0 to 255.
    for (char& c : hex) c = (char)toupper(c);
    Bytes back(256);
    ASSERT_EQ(VelnorHexBuf2Bin(hex.c_str(), back.data(), 512), 1);
    EXPECT_EQ(back, all);
}

// The shared library offers exactly the twelve entry points with C names.
TEST(SharedLibrary, ExportsTheTwelveEntryPoints)
{
    // RTLD_NOW resolves every symbol at load time, so an unresolved reference fails here rather
    // than at first use. RTLD_LOCAL keeps the library's symbols out of the global scope.
    void* handle = dlopen(VELNOR_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const char* name : {"VelnorBufBin2Hex", "VelnorBufferDecrypt", "VelnorBufferEncrypt", "VelnorBufferHashInit",
                             "VelnorFileDecrypt", "VelnorFileEncrypt", "VelnorGetErrorStr", "VelnorHashFile",
                             "VelnorHashFullBuffer", "VelnorHashGetResult", "VelnorHashNextBlock", "VelnorHexBuf2Bin"})
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    // These internal names must not resolve through dlsym.
    for (const char* name : {"buffer_encrypt", "aes_setup_encrypt_key", "error_text_copy", "cipher_ops", "aes_ops"})
        EXPECT_EQ(dlsym(handle, name), nullptr) << name;
    // Calling through the looked-up pointer shows the symbol really is the function with the
    // declared signature, not merely a matching name.
    auto get_error_str = (int32_t(*)(int32_t, char*))dlsym(handle, "VelnorGetErrorStr");
    char buf[32] = {0};
    get_error_str(4, buf);
    EXPECT_STREQ(buf, "Invalid Keysize");
    dlclose(handle);
}

}  // namespace
