// CAST-128 against RFC 2144 Appendix B, key lengths and round counts, key state
// across calls and the ECB block contract.
#include <gtest/gtest.h>

#include <cstring>

#include "VelnorSDK.h"
#include "cast128.h"
#include "cipher_calls.h"
#include "test_support.h"

namespace {

struct Cast128Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// RFC 2144 B.1: one plaintext under a 128-, an 80- and a 40-bit key.
const Cast128Vector cast128_vectors[] = {
    {"0123456712345678234567893456789a", "0123456789abcdef", "238b4fe5847e44b2"},
    {"01234567123456782345", "0123456789abcdef", "eb6a711a2c02271b"},
    {"0123456712", "0123456789abcdef", "7ac816d16e9b302e"},
};

Bytes encrypt(int32_t initKey, const Bytes& key, const Bytes& data)
{
    return encrypt_with(ALG_CAST128, initKey, key, data);
}

Bytes decrypt(int32_t initKey, const Bytes& key, const Bytes& data)
{
    return decrypt_with(ALG_CAST128, initKey, key, data);
}

TEST(Cast128, SinglePlaintextVectorsBothDirections)
{
    for (const Cast128Vector& v : cast128_vectors) {
        Bytes key = from_hex(v.key);
        EXPECT_EQ(to_hex(encrypt(1, key, from_hex(v.plain))), v.cipher) << "key " << v.key;
        EXPECT_EQ(to_hex(decrypt(1, key, from_hex(v.cipher))), v.plain) << "key " << v.key;
    }
}

// RFC 2144 B.2: a million steps of a = E_b(a), b = E_a(b) on two 16-byte
// values, each encrypted in place as two blocks, with a key setup every call.
TEST(Cast128, FullMaintenanceTest)
{
    Bytes a = from_hex("0123456712345678234567893456789a");
    Bytes b = a;
    int32_t n = 0;
    for (int32_t step = 0; step < 1000000; ++step) {
        ASSERT_EQ(VelnorBufferEncrypt(ALG_CAST128, 1, b.data(), 128, a.data(), a.data(), 16, &n), RESULT_OK);
        ASSERT_EQ(VelnorBufferEncrypt(ALG_CAST128, 1, a.data(), 128, b.data(), b.data(), 16, &n), RESULT_OK);
    }
    EXPECT_EQ(to_hex(a), "eea9d0a249fd3ba6b3436fb89d6dca92");
    EXPECT_EQ(to_hex(b), "b2c95eb00c31ad7180ac05b8e83d696e");
}

// Keys of up to 10 bytes run 12 rounds, longer ones 16; the padding itself is
// the same, so a trailing zero byte changes only the round count.
TEST(Cast128, RoundCountFollowsTheKeyLength)
{
    Bytes key10 = from_hex("01234567123456782345");
    Bytes key11 = key10;
    key11.push_back(0);
    ASSERT_EQ(cast128_setup_encrypt_key(key10.data(), 80), RESULT_OK);
    Cast128KeySchedule short_key = cast128_schedule;
    ASSERT_EQ(cast128_setup_encrypt_key(key11.data(), 88), RESULT_OK);
    EXPECT_EQ(short_key.rounds, 12);
    EXPECT_EQ(cast128_schedule.rounds, 16);
    EXPECT_EQ(std::memcmp(short_key.subkeys, cast128_schedule.subkeys, sizeof short_key.subkeys), 0);
    for (int32_t i = 16; i < 32; ++i)
        EXPECT_LT(cast128_schedule.subkeys[i], 32u) << i;

    Bytes plain = from_hex("0123456789abcdef");
    EXPECT_EQ(to_hex(encrypt(1, key10, plain)), cast128_vectors[1].cipher);
    Bytes longer = encrypt(1, key11, plain);
    EXPECT_NE(to_hex(longer), cast128_vectors[1].cipher);
    EXPECT_EQ(to_hex(decrypt(1, key11, longer)), "0123456789abcdef");
}

}  // namespace
