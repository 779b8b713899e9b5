// The buffer calls: argument checks and key state.
#include <gtest/gtest.h>

#include <cstring>

#include "VelnorSDK.h"
#include "byte_order.h"
#include "test_support.h"

namespace {

const Bytes aes_key = from_hex("000102030405060708090a0b0c0d0e0f");

struct RefusedCall {
    const char* what;
    VelnorAlgorithm algorithm;
    int32_t initKey;
    bool null_key;
    int32_t keyBits;
    bool null_input;
    bool null_output;
    int32_t length;
    bool null_output_length;
    VelnorResult encrypt_result;
    VelnorResult decrypt_result;
};

// Every refused call; the argument checks come before the identifier, and the
// identifier before the key length.
const RefusedCall refused_calls[] = {
    {"null key", ALG_AES, 1, true, 128, false, false, 16, false, 3, 3},
    {"null key, bad identifier", 99, 1, true, 128, false, false, 16, false, 3, 3},
    {"zero key length", ALG_AES, 1, false, 0, false, false, 16, false, 3, 3},
    {"null input", ALG_AES, 1, false, 128, true, false, 16, false, 3, 3},
    {"null output", ALG_AES, 1, false, 128, false, true, 16, false, 3, 3},
    {"zero length", ALG_AES, 1, false, 128, false, false, 0, false, 3, 3},
    {"negative length", ALG_AES, 1, false, 128, false, false, -16, false, 3, 3},
    {"negative length, no key", ALG_AES, 0, true, 0, false, false, -1, false, 3, 3},
    {"null output length", ALG_AES, 1, false, 128, false, false, 16, true, 3, 0},
    {"partial block to decrypt", ALG_AES, 1, false, 128, false, false, 17, false, 0, 3},
    {"partial block to decrypt, no key", ALG_AES, 0, true, 0, false, false, 8, false, 0, 3},
    // Whole 8-byte blocks, but not whole 16-byte ones.
    {"24 bytes to decrypt with AES", ALG_AES, 1, false, 128, false, false, 24, false, 0, 3},
    {"24 bytes to decrypt with Twofish", ALG_TWOFISH, 1, false, 128, false, false, 24, false, 0, 3},
    {"hash identifier", ALG_SHA1, 1, false, 128, false, false, 16, false, 2, 2},
    {"hash identifier, no key", ALG_SHA256, 0, true, 0, false, false, 16, false, 2, 2},
    {"negative identifier", -1, 1, false, 128, false, false, 16, false, 2, 2},
    {"negative identifier, no key", -1, 0, true, 0, false, false, 16, false, 2, 2},
    {"identifier past the ciphers", 12, 1, false, 128, false, false, 16, false, 2, 2},
    {"key length 100", ALG_AES, 1, false, 100, false, false, 16, false, 4, 4},
    {"key length 64", ALG_AES, 1, false, 64, false, false, 16, false, 4, 4},
};

TEST(BufferCalls, RefusedCallsWriteNothingAndKeepTheKey)
{
    const Bytes plain = from_hex("00112233445566778899aabbccddeeff");
    uint8_t key[64] = {0};
    uint8_t input[32] = {0};
    // A known key first, so that state changes would show.
    uint8_t ref[16];
    int32_t n;
    ASSERT_EQ(VelnorBufferEncrypt(ALG_AES, 1, aes_key.data(), 128, plain.data(), ref, 16, &n), RESULT_OK);

    for (const RefusedCall& c : refused_calls) {
        uint8_t output[32];
        std::memset(output, 0xA5, sizeof output);
        int32_t out_len = 12345;
        if (c.encrypt_result != RESULT_OK) {
            EXPECT_EQ(VelnorBufferEncrypt(c.algorithm, c.initKey, c.null_key ? nullptr : key, c.keyBits,
                                          c.null_input ? nullptr : input, c.null_output ? nullptr : output, c.length,
                                          c.null_output_length ? nullptr : &out_len),
                      c.encrypt_result)
                << c.what;
            EXPECT_EQ(out_len, 12345) << c.what;
        }
        if (c.decrypt_result != RESULT_OK) {
            EXPECT_EQ(VelnorBufferDecrypt(c.algorithm, c.initKey, c.null_key ? nullptr : key, c.keyBits,
                                          c.null_input ? nullptr : input, c.null_output ? nullptr : output, c.length),
                      c.decrypt_result)
                << c.what;
        }
        for (uint8_t b : output)
            ASSERT_EQ(b, 0xA5) << c.what;
    }

    uint8_t out[16];
    ASSERT_EQ(VelnorBufferEncrypt(ALG_AES, 0, nullptr, 0, plain.data(), out, 16, &n), RESULT_OK);
    EXPECT_EQ(to_hex(out, 16), to_hex(ref, 16));
}

TEST(ByteOrder, BigEndianWords)
{
    const uint8_t small[] = {0x00, 0x00, 0x01, 0x02};
    const uint8_t ones[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(get_be32(small, 0), 258u);
    EXPECT_EQ(get_be32(ones, 1), 0xFFFFFFFFu);
    uint8_t out[6] = {9, 9, 9, 9, 9, 9};
    put_be32(out, 258, 1);
    EXPECT_EQ(to_hex(out, 6), "090000010209");
}

}  // namespace
