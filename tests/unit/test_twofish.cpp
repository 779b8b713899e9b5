// Twofish against the paper's vectors and the ECB known-answer table, the
// block contract with 16-byte blocks, and the block layer's own checks.
#include <gtest/gtest.h>

#include <cstring>

#include "VelnorSDK.h"
#include "test_support.h"
#include "twofish.h"

namespace {

struct TwofishVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

const TwofishVector twofish_vectors[] = {
    // Twofish paper, test vectors for 128, 192 and 256-bit keys
    {"00000000000000000000000000000000", "00000000000000000000000000000000", "9f589f5cf6122c32b6bfec2f2ae8c35a"},
    {"0123456789abcdeffedcba98765432100011223344556677", "00000000000000000000000000000000",
     "cfd1d2e5a9be9cdf501f13b892bd2248"},
    {"0123456789abcdeffedcba987654321000112233445566778899aabbccddeeff", "00000000000000000000000000000000",
     "37527be0052334b89f0cfccae87cfa20"},
    // ECB known-answer table for 192-bit keys
    {"88b2b2706b105e36b446bb6d731a1e88efa71f788965bd44", "39da69d6ba4997d585b6dc073ca341b2",
     "182b02d81497ea45f9daacdc29193a65"},
};

int32_t bits_of(const Bytes& key)
{
    return (int32_t)key.size() * 8;
}

TEST(Twofish, PublishedVectorsBothDirections)
{
    for (const TwofishVector& v : twofish_vectors) {
        Bytes key = from_hex(v.key), plain = from_hex(v.plain), cipher = from_hex(v.cipher);
        uint8_t out[16];
        int32_t out_len = 0;
        ASSERT_EQ(VelnorBufferEncrypt(ALG_TWOFISH, 1, key.data(), bits_of(key), plain.data(), out, 16, &out_len),
                  RESULT_OK);
        EXPECT_EQ(out_len, 16);
        EXPECT_EQ(to_hex(out, 16), v.cipher) << "key " << v.key;
        // Decryption with the encryption setup still in force, then with a setup of its own.
        ASSERT_EQ(VelnorBufferDecrypt(ALG_TWOFISH, 0, nullptr, 0, cipher.data(), out, 16), RESULT_OK);
        EXPECT_EQ(to_hex(out, 16), v.plain) << "key " << v.key;
        std::memset(out, 0, sizeof out);
        ASSERT_EQ(VelnorBufferDecrypt(ALG_TWOFISH, 1, key.data(), bits_of(key), cipher.data(), out, 16), RESULT_OK);
        EXPECT_EQ(to_hex(out, 16), v.plain) << "key " << v.key;
        // And encryption with the decryption setup in force.
        ASSERT_EQ(VelnorBufferEncrypt(ALG_TWOFISH, 0, nullptr, 0, plain.data(), out, 16, &out_len), RESULT_OK);
        EXPECT_EQ(to_hex(out, 16), v.cipher) << "key " << v.key;
    }
}

// Key bytes of 0x80 and above go into the key text as two lower-case digits
// each, and the whole 256-bit key text fits with its terminator.
TEST(TwofishBlockLayer, KeyTextHoldsTwoDigitsPerByte)
{
    Bytes key(32);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = (uint8_t)(0xE0 + i);
    ASSERT_EQ(twofish_setup_encrypt_key(key.data(), 256), RESULT_OK);
    EXPECT_EQ(std::string(twofish_key.key_text, 64), to_hex(key));
    EXPECT_EQ(twofish_key.key_text[64], 0);
    EXPECT_EQ(twofish_key.key_words[0], 0xE3E2E1E0u);
    EXPECT_EQ(twofish_key.key_words[7], 0xFFFEFDFCu);
    EXPECT_EQ(twofish_key.key_bits, 256);
    EXPECT_EQ(twofish_key.round_count, 16);
    EXPECT_EQ(twofish_key.signature, TWOFISH_RECORD_SIGNATURE);
    EXPECT_EQ(twofish_cipher.signature, TWOFISH_RECORD_SIGNATURE);
    EXPECT_EQ(twofish_cipher.cipher_mode, TWOFISH_MODE_ECB);
}

TEST(TwofishBlockLayer, HexKeyTextParsing)
{
    uint32_t words[4];
    // Either case, the first pair lowest in word 0.
    ASSERT_EQ(twofish_parse_hex_words(128, "0123456789ABCDEFfedcba9876543210", words, nullptr), 0);
    EXPECT_EQ(words[0], 0x67452301u);
    EXPECT_EQ(words[1], 0xEFCDAB89u);
    EXPECT_EQ(words[2], 0x98BADCFEu);
    EXPECT_EQ(words[3], 0x10325476u);
    uint32_t lower[4];
    ASSERT_EQ(twofish_parse_hex_words(128, "0123456789abcdefFEDCBA9876543210", lower, nullptr), 0);
    EXPECT_EQ(std::memcmp(words, lower, sizeof words), 0);

    // Anything but a hex digit is refused, the terminator included, so a short
    // text is never read past its end.
    const char* refused[] = {"0123456789abcdeg0123456789abcdef", "0123456789abcdef 123456789abcdef",
                             "0x23456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcd\xC1" "f",
                             "0123456789abcdef"};
    for (const char* text : refused) {
        char copy[68];
        std::memset(copy, 0, sizeof copy);
        EXPECT_EQ(twofish_parse_hex_words(128, text, words, copy), TWOFISH_BAD_KEY_TEXT) << text;
        EXPECT_EQ(std::strncmp(copy, text, std::strlen(copy)), 0);
    }
}

TEST(TwofishBlockLayer, RecordInitialisationChecks)
{
    const char* text = "00000000000000000000000000000000";
    TwofishKeyRecord key_record;
    std::memset(&key_record, 0, sizeof key_record);
    EXPECT_EQ(twofish_init_key_record(nullptr, 0, 128, text), TWOFISH_BAD_KEY_RECORD);
    EXPECT_EQ(twofish_init_key_record(&key_record, 2, 128, text), TWOFISH_BAD_DIRECTION);
    EXPECT_EQ(twofish_init_key_record(&key_record, 0, 7, text), TWOFISH_BAD_KEY_TEXT);
    EXPECT_EQ(twofish_init_key_record(&key_record, 0, 264, text), TWOFISH_BAD_KEY_TEXT);
    EXPECT_EQ(twofish_init_key_record(&key_record, 0, 128, "0000000000000000000000000000000z"), TWOFISH_BAD_KEY_TEXT);
    // 64 bits rounds to a length the key schedule refuses.
    EXPECT_EQ(twofish_init_key_record(&key_record, 0, 64, text), TWOFISH_BAD_KEY_RECORD);
    EXPECT_EQ(twofish_init_key_record(&key_record, 1, 128, text), TWOFISH_SUCCESS);
    EXPECT_EQ(twofish_init_key_record(&key_record, 0, 128, text), TWOFISH_SUCCESS);

    TwofishCipherRecord cipher_record;
    std::memset(&cipher_record, 0, sizeof cipher_record);
    EXPECT_EQ(twofish_init_cipher_record(nullptr, TWOFISH_MODE_ECB), TWOFISH_NO_CIPHER_RECORD);
    EXPECT_EQ(twofish_init_cipher_record(&cipher_record, 2), TWOFISH_BAD_MODE);
    EXPECT_EQ(cipher_record.signature, 0u);
    EXPECT_EQ(twofish_init_cipher_record(&cipher_record, TWOFISH_MODE_ECB), TWOFISH_SUCCESS);

    uint8_t block[32] = {0};
    uint8_t out[32];
    ASSERT_EQ(twofish_encrypt_blocks(&cipher_record, &key_record, block, 256, out), 256);
    EXPECT_EQ(to_hex(out, 16), twofish_vectors[0].cipher);
    EXPECT_EQ(to_hex(out + 16, 16), twofish_vectors[0].cipher);
}

// Both records carry a signature that every block call checks, before the
// length; a refused call writes nothing.
TEST(TwofishBlockLayer, BlockCallsCheckSignaturesAndLength)
{
    uint8_t block[16] = {0};
    uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    const Bytes key = from_hex(twofish_vectors[2].key);
    ASSERT_EQ(twofish_setup_encrypt_key(key.data(), 256), RESULT_OK);
    TwofishCipherRecord cipher = twofish_cipher;
    TwofishKeyRecord keys = twofish_key;
    EXPECT_EQ(twofish_encrypt_blocks(nullptr, &keys, block, 128, out), TWOFISH_BAD_CIPHER_RECORD);
    EXPECT_EQ(twofish_encrypt_blocks(&cipher, nullptr, block, 128, out), TWOFISH_BAD_KEY_RECORD);
    for (int32_t bits : {100, 129, -128, -1})
        EXPECT_EQ(twofish_decrypt_blocks(&cipher, &keys, block, bits, out), TWOFISH_BAD_LENGTH) << bits;
    EXPECT_EQ(twofish_encrypt_blocks(&cipher, &keys, block, 0, out), 0);
    EXPECT_EQ(to_hex(out, 4), "eeeeeeee");

    for (int32_t rounds : {0, 15, 18}) {
        TwofishKeyRecord odd = keys;
        odd.round_count = rounds;
        EXPECT_EQ(twofish_encrypt_blocks(&cipher, &odd, block, 128, out), TWOFISH_BAD_KEY_RECORD) << rounds;
    }
    keys.signature ^= 1;
    EXPECT_EQ(twofish_encrypt_blocks(&cipher, &keys, block, 128, out), TWOFISH_BAD_KEY_RECORD);
    keys.signature ^= 1;
    cipher.signature ^= 0x100;
    EXPECT_EQ(twofish_decrypt_blocks(&cipher, &keys, block, 128, out), TWOFISH_BAD_CIPHER_RECORD);
    EXPECT_EQ(to_hex(out, 4), "eeeeeeee");
    cipher.signature ^= 0x100;
    ASSERT_EQ(twofish_encrypt_blocks(&cipher, &keys, block, 128, out), 128);
    EXPECT_EQ(to_hex(out, 16), twofish_vectors[2].cipher);
}

}  // namespace
