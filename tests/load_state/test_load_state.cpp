// The library as it is right after loading: every cipher record and hash
// context zero, no key set up and no message open. These tests need that
// state, so they live in a program of their own. Each looks at different
// records and none sets up a key or opens a message that another one looks
// at, so they pass in any order in one process as well as one per process.
#include <gtest/gtest.h>

#include <cstring>

#include "VelnorSDK.h"
#include "blowfish.h"
#include "cast128.h"
#include "des.h"
#include "hash_dispatch.h"
#include "test_support.h"
#include "twofish.h"
#include "whirlpool.h"

namespace {

// Before any key setup a cipher has no key: a call with initKey 0 is refused,
// not run on a zero record, and writes nothing.
TEST(LoadState, NoCipherHasAKeyYet)
{
    const Bytes key = from_hex("000102030405060708090a0b0c0d0e0f");
    for (VelnorAlgorithm algorithm = ALG_AES; algorithm <= ALG_TWOFISH; ++algorithm) {
        SCOPED_TRACE(algorithm);
        uint8_t input[16] = {1, 2, 3};
        uint8_t output[16];
        std::memset(output, 0x5A, sizeof output);
        int32_t out_len = 77;
        EXPECT_EQ(VelnorBufferEncrypt(algorithm, 0, nullptr, 0, input, output, 16, &out_len), RESULT_ERROR);
        EXPECT_EQ(VelnorBufferDecrypt(algorithm, 0, nullptr, 0, input, output, 16), RESULT_ERROR);
        // A refused key setup gives no key either.
        EXPECT_EQ(VelnorBufferEncrypt(algorithm, 1, key.data(), 4, input, output, 16, &out_len),
                  RESULT_INVALID_KEYSIZE);
        EXPECT_EQ(VelnorBufferEncrypt(algorithm, 0, nullptr, 0, input, output, 16, &out_len), RESULT_ERROR);
        EXPECT_EQ(out_len, 77);
        for (uint8_t b : output) ASSERT_EQ(b, 0x5A);
    }
    // The identifier is still checked first.
    int32_t out_len = 77;
    uint8_t buffer[16] = {0};
    EXPECT_EQ(VelnorBufferEncrypt(ALG_SHA1, 0, nullptr, 0, buffer, buffer, 16, &out_len), RESULT_INVALID_ALGORITHM);
}

// No hash has a message open: an update or final is refused and writes nothing.
TEST(LoadState, NoHashHasAMessageOpen)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    for (VelnorAlgorithm algorithm = ALG_SHA1; algorithm <= ALG_WHIRLPOOL; ++algorithm) {
        SCOPED_TRACE(algorithm);
        uint8_t digest[64];
        std::memset(digest, 0xD5, sizeof digest);
        int32_t length = -7;
        EXPECT_EQ(VelnorHashNextBlock(algorithm, abc, 3), RESULT_ERROR);
        EXPECT_EQ(VelnorHashGetResult(algorithm, digest, &length), RESULT_ERROR);
        EXPECT_EQ(length, -7);
        for (uint8_t b : digest) ASSERT_EQ(b, 0xD5);
    }
}

// Every subkey and every round function value is 0, so a block only has its
// halves exchanged.
TEST(LoadState, BlowfishZeroStateExchangesHalves)
{
    const Bytes plain = from_hex("0011223344556677");
    uint8_t out[8];
    int32_t n = 0;
    blowfish_encrypt_buffer(plain.data(), out, 8, &n);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(to_hex(out, 8), "4455667700112233");
    blowfish_decrypt_buffer(out, out, 8);
    EXPECT_EQ(to_hex(out, 8), "0011223344556677");
}

// 12 rounds with every subkey 0, the same on every load; decryption undoes it.
TEST(LoadState, Cast128ZeroRecordRunsTwelveRounds)
{
    const Bytes plain = from_hex("0123456789abcdef");
    uint8_t out[8];
    int32_t n = 0;
    cast128_encrypt_buffer(plain.data(), out, 8, &n);
    EXPECT_EQ(n, 8);
    Cast128KeySchedule twelve{};
    twelve.rounds = 12;
    uint8_t expected[8];
    cast128_encrypt_block(&twelve, plain.data(), expected);
    EXPECT_EQ(to_hex(out, 8), to_hex(expected, 8));
    twelve.rounds = 16;
    cast128_encrypt_block(&twelve, plain.data(), expected);
    EXPECT_NE(to_hex(out, 8), to_hex(expected, 8));
    cast128_decrypt_buffer(out, out, 8);
    EXPECT_EQ(to_hex(out, 8), "0123456789abcdef");
}

// Both DES records are zero, which is the schedule of the all-zero key.
TEST(LoadState, DesZeroRecordIsTheZeroKey)
{
    const uint8_t zero[8] = {0};
    uint8_t out[8];
    int32_t n = 0;
    des_encrypt_buffer(zero, out, 8, &n);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(to_hex(out, 8), "8ca64de9c1b123a7");
    tdes_encrypt_buffer(zero, out, 8, &n);
    EXPECT_EQ(to_hex(out, 8), "8ca64de9c1b123a7");
    tdes_decrypt_buffer(out, out, 8);
    EXPECT_EQ(to_hex(out, 8), "0000000000000000");
}

// The Twofish records carry no signature yet: the block calls refuse them and
// write nothing.
TEST(LoadState, TwofishRecordsAreNotSignedYet)
{
    uint8_t block[16] = {0};
    uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(twofish_encrypt_blocks(&twofish_cipher, &twofish_key, block, 128, out), TWOFISH_BAD_CIPHER_RECORD);
    EXPECT_EQ(twofish_decrypt_blocks(&twofish_cipher, &twofish_key, block, 128, out), TWOFISH_BAD_CIPHER_RECORD);
    EXPECT_EQ(to_hex(out, 16), std::string(32, 'e'));
}

// Whirlpool starts from a zero chaining value: the record as loaded hashes
// correctly without an init.
TEST(LoadState, WhirlpoolRecordNeedsNoInit)
{
    const Bytes m = from_text("abc");
    uint8_t digest[64];
    whirlpool_ops.update(m.data(), 3);
    whirlpool_ops.final(digest);
    EXPECT_EQ(to_hex(digest, 64), "4e2448a4c6f486bb16b6562c73b4020bf3043e3a731bce721ae1b303d97e6d4c"
                                  "7181eebdb6c57e277d0e34957114cbd6c797fc9d95d8b582d225292076d4eef5");
}

}  // namespace
