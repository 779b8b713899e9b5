// The library as it is right after loading: no key set up and no message
// open. These tests need that state, so they live in a program of their own.
// One looks at the ciphers and one at the hashes, so they pass in any order in
// one process as well as one per process.
#include <gtest/gtest.h>

#include <cstring>

#include "VelnorSDK.h"
#include "test_support.h"

namespace {

// Before any key setup a cipher has no key: a call with initKey 0 is refused,
// not run on a zero record, and writes nothing. Each cipher has a key of its
// own: keying one, in either direction, keys none of those after it.
TEST(LoadState, NoCipherHasAKeyYet)
{
    const Bytes key = from_hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const int32_t key_bits[] = {128, 64, 192, 128, 128, 128, 256};
    auto refuses_without_key = [](VelnorAlgorithm algorithm) {
        uint8_t input[16] = {1, 2, 3};
        uint8_t output[16];
        std::memset(output, 0x5A, sizeof output);
        int32_t out_len = 77;
        EXPECT_EQ(VelnorBufferEncrypt(algorithm, 0, nullptr, 0, input, output, 16, &out_len), RESULT_ERROR);
        EXPECT_EQ(VelnorBufferDecrypt(algorithm, 0, nullptr, 0, input, output, 16), RESULT_ERROR);
        EXPECT_EQ(out_len, 77);
        for (uint8_t b : output) ASSERT_EQ(b, 0x5A);
    };
    for (VelnorAlgorithm algorithm = ALG_AES; algorithm <= ALG_TWOFISH; ++algorithm) {
        SCOPED_TRACE(algorithm);
        refuses_without_key(algorithm);
        // A refused key setup gives no key either.
        uint8_t input[16] = {0}, output[16];
        int32_t out_len;
        EXPECT_EQ(VelnorBufferEncrypt(algorithm, 1, key.data(), 4, input, output, 16, &out_len),
                  RESULT_INVALID_KEYSIZE);
        EXPECT_EQ(VelnorBufferDecrypt(algorithm, 1, key.data(), 4, input, output, 16), RESULT_INVALID_KEYSIZE);
        refuses_without_key(algorithm);
    }
    // The identifier is still checked first.
    int32_t out_len = 77;
    uint8_t buffer[16] = {0};
    EXPECT_EQ(VelnorBufferEncrypt(ALG_SHA1, 0, nullptr, 0, buffer, buffer, 16, &out_len), RESULT_INVALID_ALGORITHM);

    // Keyed one at a time, by encryption and by decryption in turn.
    for (VelnorAlgorithm keyed = ALG_AES; keyed <= ALG_TWOFISH; ++keyed) {
        uint8_t input[16] = {0}, output[16];
        int32_t n;
        if (keyed % 2 == 0)
            ASSERT_EQ(VelnorBufferEncrypt(keyed, 1, key.data(), key_bits[keyed], input, output, 16, &n), RESULT_OK);
        else
            ASSERT_EQ(VelnorBufferDecrypt(keyed, 1, key.data(), key_bits[keyed], input, output, 16), RESULT_OK);
        ASSERT_EQ(VelnorBufferEncrypt(keyed, 0, nullptr, 0, input, output, 16, &n), RESULT_OK);
        for (VelnorAlgorithm later = keyed + 1; later <= ALG_TWOFISH; ++later) {
            SCOPED_TRACE(testing::Message() << "keyed " << keyed << ", looking at " << later);
            refuses_without_key(later);
        }
    }
}

// No hash has a message open: an update or final is refused and writes
// nothing. Each hash has a message of its own: opening one opens none of
// those after it.
TEST(LoadState, NoHashHasAMessageOpen)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    auto refuses_without_message = [&abc](VelnorAlgorithm algorithm) {
        uint8_t digest[64];
        std::memset(digest, 0xD5, sizeof digest);
        int32_t length = -7;
        EXPECT_EQ(VelnorHashNextBlock(algorithm, abc, 3), RESULT_ERROR);
        EXPECT_EQ(VelnorHashGetResult(algorithm, digest, &length), RESULT_ERROR);
        EXPECT_EQ(length, -7);
        for (uint8_t b : digest) ASSERT_EQ(b, 0xD5);
    };
    for (VelnorAlgorithm algorithm = ALG_SHA1; algorithm <= ALG_WHIRLPOOL; ++algorithm) {
        SCOPED_TRACE(algorithm);
        refuses_without_message(algorithm);
    }
    for (VelnorAlgorithm opened = ALG_SHA1; opened <= ALG_WHIRLPOOL; ++opened) {
        ASSERT_EQ(VelnorBufferHashInit(opened), RESULT_OK);
        for (VelnorAlgorithm later = opened + 1; later <= ALG_WHIRLPOOL; ++later) {
            SCOPED_TRACE(testing::Message() << "opened " << opened << ", looking at " << later);
            refuses_without_message(later);
        }
    }
}

}  // namespace
