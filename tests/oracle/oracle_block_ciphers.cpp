// The six block ciphers against nettle and OpenSSL (its legacy provider for
// DES, Blowfish and CAST5; Twofish against nettle alone): random keys of every
// accepted length, random messages of random lengths, both directions.
#include <gtest/gtest.h>
#include <nettle/blowfish.h>
#include <nettle/cast128.h>
#include <nettle/des.h>
#include <nettle/nettle-meta.h>
#include <nettle/twofish.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <vector>

#include "VelnorSDK.h"
#include "test_support.h"

namespace {

typedef Bytes (*ReferenceEcb)(const Bytes& key, const Bytes& data, bool encrypt);

Bytes nettle_des(const Bytes& key, const Bytes& data, bool encrypt)
{
    des_ctx ctx;
    des_set_key(&ctx, key.data());  // 0 only flags a weak key; the schedule is set
    Bytes out(data.size());
    (encrypt ? des_encrypt : des_decrypt)(&ctx, out.size(), out.data(), data.data());
    return out;
}

Bytes nettle_des3(const Bytes& key, const Bytes& data, bool encrypt)
{
    des3_ctx ctx;
    des3_set_key(&ctx, key.data());
    Bytes out(data.size());
    (encrypt ? des3_encrypt : des3_decrypt)(&ctx, out.size(), out.data(), data.data());
    return out;
}

Bytes nettle_cast128(const Bytes& key, const Bytes& data, bool encrypt)
{
    cast128_ctx ctx;
    cast5_set_key(&ctx, key.size(), key.data());
    Bytes out(data.size());
    (encrypt ? cast128_encrypt : cast128_decrypt)(&ctx, out.size(), out.data(), data.data());
    return out;
}

// nettle documents 8 bytes as its shortest Blowfish key but cycles any length.
Bytes nettle_blowfish(const Bytes& key, const Bytes& data, bool encrypt)
{
    blowfish_ctx ctx;
    blowfish_set_key(&ctx, key.size(), key.data());
    Bytes out(data.size());
    (encrypt ? blowfish_encrypt : blowfish_decrypt)(&ctx, out.size(), out.data(), data.data());
    return out;
}

Bytes nettle_aes(const Bytes& key, const Bytes& data, bool encrypt)
{
    const nettle_cipher& aes = key.size() == 16 ? nettle_aes128 : key.size() == 24 ? nettle_aes192 : nettle_aes256;
    std::vector<uint8_t> ctx(aes.context_size);
    (encrypt ? aes.set_encrypt_key : aes.set_decrypt_key)(ctx.data(), key.data());
    Bytes out(data.size());
    (encrypt ? aes.encrypt : aes.decrypt)(ctx.data(), out.size(), out.data(), data.data());
    return out;
}

Bytes nettle_twofish(const Bytes& key, const Bytes& data, bool encrypt)
{
    twofish_ctx ctx;
    twofish_set_key(&ctx, key.size(), key.data());
    Bytes out(data.size());
    (encrypt ? twofish_encrypt : twofish_decrypt)(&ctx, out.size(), out.data(), data.data());
    return out;
}

Bytes openssl_ecb(const char* name, const Bytes& key, const Bytes& data, bool encrypt)
{
    static const bool providers_loaded = OSSL_PROVIDER_load(nullptr, "legacy") != nullptr &&
                                         OSSL_PROVIDER_load(nullptr, "default") != nullptr;
    if (!providers_loaded)
        return Bytes();
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (cipher == nullptr)
        return Bytes();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(data.size() + 16);
    int n = 0, m = 0;
    // The variable-length ciphers take the key length before the key itself.
    bool ok = EVP_CipherInit_ex2(ctx, cipher, nullptr, nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_key_length(ctx, (int)key.size()) == 1 &&
              EVP_CipherInit_ex2(ctx, nullptr, key.data(), nullptr, -1, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
              EVP_CipherUpdate(ctx, out.data(), &n, data.data(), (int)data.size()) == 1 &&
              EVP_CipherFinal_ex(ctx, out.data() + n, &m) == 1;
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    if (!ok)
        return Bytes();
    out.resize((size_t)(n + m));
    return out;
}

Bytes openssl_aes(const Bytes& key, const Bytes& data, bool encrypt)
{
    return openssl_ecb(key.size() == 16 ? "AES-128-ECB" : key.size() == 24 ? "AES-192-ECB" : "AES-256-ECB", key, data,
                       encrypt);
}

Bytes openssl_des(const Bytes& key, const Bytes& data, bool encrypt)
{
    return openssl_ecb("DES-ECB", key, data, encrypt);
}

Bytes openssl_des3(const Bytes& key, const Bytes& data, bool encrypt)
{
    return openssl_ecb("DES-EDE3-ECB", key, data, encrypt);
}

Bytes openssl_cast5(const Bytes& key, const Bytes& data, bool encrypt)
{
    return openssl_ecb("CAST5-ECB", key, data, encrypt);
}

Bytes openssl_blowfish(const Bytes& key, const Bytes& data, bool encrypt)
{
    return openssl_ecb("BF-ECB", key, data, encrypt);
}

struct OracleCipher {
    const char* name;
    VelnorAlgorithm algorithm;
    int32_t block;
    int32_t min_bits;
    int32_t max_bits;
    int32_t step_bits;
    int32_t keys_per_length;
    uint64_t seed;
    ReferenceEcb references[2];  // the second may be missing
};

const OracleCipher oracle_ciphers[] = {
    {"AES", ALG_AES, 16, 128, 256, 64, 70, 2024, {openssl_aes, nettle_aes}},
    {"DES", ALG_DES, 8, 64, 64, 8, 60, 4601, {nettle_des, openssl_des}},
    {"TripleDES", ALG_TRIPLE_DES, 8, 192, 192, 8, 60, 4602, {nettle_des3, openssl_des3}},
    {"CAST128", ALG_CAST128, 8, 40, 128, 8, 12, 2144, {nettle_cast128, openssl_cast5}},
    {"Blowfish", ALG_BLOWFISH, 8, 32, 448, 8, 4, 1993, {nettle_blowfish, openssl_blowfish}},
    {"Twofish", ALG_TWOFISH, 16, 128, 256, 64, 100, 3005, {nettle_twofish, nullptr}},
};

void PrintTo(const OracleCipher& c, std::ostream* out)
{
    *out << c.name;
}

class BlockOracle : public testing::TestWithParam<OracleCipher> {};

// Random keys of every accepted length, random lengths zero-filled to whole
// blocks, and random ciphertexts to decrypt.
TEST_P(BlockOracle, RandomKeysAndLengthsMatchTheReferences)
{
    const OracleCipher& c = GetParam();
    TestRandom rnd(c.seed);
    for (int32_t bits = c.min_bits; bits <= c.max_bits; bits += c.step_bits) {
        for (int32_t round = 0; round < c.keys_per_length; ++round) {
            Bytes key = rnd.bytes((size_t)bits / 8);
            size_t length = 1 + rnd.below(200);
            Bytes plain = rnd.bytes(length);
            Bytes padded = plain;
            padded.resize((length + (size_t)c.block - 1) / (size_t)c.block * (size_t)c.block, 0);

            Bytes ours(padded.size());
            int32_t out_len = 0;
            ASSERT_EQ(VelnorBufferEncrypt(c.algorithm, 1, key.data(), bits, plain.data(), ours.data(),
                                          (int32_t)length, &out_len),
                      RESULT_OK);
            ASSERT_EQ((size_t)out_len, padded.size());

            Bytes random_cipher = rnd.bytes(padded.size());
            Bytes back(padded.size());
            ASSERT_EQ(VelnorBufferDecrypt(c.algorithm, 1, key.data(), bits, random_cipher.data(), back.data(),
                                          (int32_t)back.size()),
                      RESULT_OK);

            for (int r = 0; r < 2; ++r) {
                const ReferenceEcb reference = c.references[r];
                if (reference == nullptr) continue;
                ASSERT_EQ(to_hex(ours), to_hex(reference(key, padded, true)))
                    << "reference " << r << ", " << bits << "-bit key " << to_hex(key);
                ASSERT_EQ(to_hex(back), to_hex(reference(key, random_cipher, false)))
                    << "reference " << r << ", " << bits << "-bit key " << to_hex(key);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ciphers, BlockOracle, testing::ValuesIn(oracle_ciphers),
                         [](const testing::TestParamInfo<OracleCipher>& info) { return std::string(info.param.name); });

}  // namespace
