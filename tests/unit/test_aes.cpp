// AES against FIPS-197 appendix C and the Rijndael ECB known-answer tables.
#include <gtest/gtest.h>


#include "VelnorSDK.h"
#include "test_support.h"

namespace {

struct AesVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

const AesVector aes_vectors[] = {
    // FIPS-197 appendix C.1 to C.3
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
     "8ea2b7ca516745bfeafc49904b496089"},
    // Rijndael ECB known-answer table, first entry for each key length
    {"00010203050607080a0b0c0d0f101112", "506812a45f08c889b97f5980038b8359", "d8f532538289ef7d06b506a4fd5be9c9"},
    {"00010203050607080a0b0c0d0f10111214151617191a1b1c", "2d33eef2c0430a8a9ebf45e809c40bb6",
     "dff4945e0336df4c1c56bc700eff837f"},
    {"00010203050607080a0b0c0d0f10111214151617191a1b1c1e1f202123242526", "834eadfccac7e1b30664b1aba44815ab",
     "1946dabf6a03a2a2c3d0b05080aed6fc"},
};

TEST(Aes, PublishedVectorsBothDirections)
{
    for (const AesVector& v : aes_vectors) {
        Bytes key = from_hex(v.key), plain = from_hex(v.plain);
        uint8_t out[16];
        int32_t out_len = 0;
        ASSERT_EQ(VelnorBufferEncrypt(ALG_AES, 1, key.data(), (int32_t)key.size() * 8, plain.data(), out, 16, &out_len),
                  RESULT_OK);
        EXPECT_EQ(out_len, 16);
        EXPECT_EQ(to_hex(out, 16), v.cipher) << "key " << v.key;

        Bytes cipher = from_hex(v.cipher);
        ASSERT_EQ(VelnorBufferDecrypt(ALG_AES, 1, key.data(), (int32_t)key.size() * 8, cipher.data(), out, 16),
                  RESULT_OK);
        EXPECT_EQ(to_hex(out, 16), v.plain) << "key " << v.key;
    }
}

}  // namespace
