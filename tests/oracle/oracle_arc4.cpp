// ARC4 against OpenSSL's RC4 (legacy provider): random keys of every accepted
// length, random messages, both directions, and one stream across calls.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>

#include "VelnorSDK.h"
#include "test_support.h"

namespace {

// RC4 lives in OpenSSL's legacy provider; the default one is loaded beside it
// so that the rest of the program keeps its algorithms.
struct OpenSslRc4 {
    EVP_CIPHER_CTX* ctx = nullptr;
    explicit OpenSslRc4(const Bytes& key)
    {
        static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        static OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
        if (legacy == nullptr || standard == nullptr)
            return;
        ctx = EVP_CIPHER_CTX_new();
        EVP_CipherInit_ex(ctx, EVP_rc4(), nullptr, nullptr, nullptr, 1);
        EVP_CIPHER_CTX_set_key_length(ctx, (int)key.size());
        EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), nullptr, 1);
    }
    ~OpenSslRc4() { EVP_CIPHER_CTX_free(ctx); }
    Bytes apply(const Bytes& data)
    {
        Bytes out(data.size());
        int n = 0;
        EVP_CipherUpdate(ctx, out.data(), &n, data.data(), (int)data.size());
        out.resize((size_t)n);
        return out;
    }
};

TEST(Arc4Oracle, EveryKeyLengthMatchesOpenSSL)
{
    TestRandom rnd(3003);
    for (int32_t key_bytes = 1; key_bytes <= 128; ++key_bytes) {
        Bytes key = rnd.bytes((size_t)key_bytes);
        Bytes plain = rnd.bytes(1 + rnd.below(600));
        OpenSslRc4 reference(key);
        ASSERT_NE(reference.ctx, nullptr) << "OpenSSL's legacy provider did not load";

        Bytes ours(plain.size());
        int32_t out_len = 0;
        ASSERT_EQ(VelnorBufferEncrypt(ALG_ARC4, 1, key.data(), key_bytes * 8, plain.data(), ours.data(),
                                      (int32_t)plain.size(), &out_len),
                  RESULT_OK);
        ASSERT_EQ((size_t)out_len, plain.size());
        ASSERT_EQ(to_hex(ours), to_hex(reference.apply(plain))) << key_bytes << "-byte key";

        Bytes cipher = rnd.bytes(1 + rnd.below(600));
        OpenSslRc4 fresh(key);
        Bytes back(cipher.size());
        ASSERT_EQ(VelnorBufferDecrypt(ALG_ARC4, 1, key.data(), key_bytes * 8, cipher.data(), back.data(),
                                      (int32_t)cipher.size()),
                  RESULT_OK);
        ASSERT_EQ(to_hex(back), to_hex(fresh.apply(cipher))) << key_bytes << "-byte key";
    }
}

// Calls of random sizes in either direction with initKey 0 run on as one stream.
TEST(Arc4Oracle, SplitCallsContinueOneStream)
{
    TestRandom rnd(3004);
    for (int round = 0; round < 20; ++round) {
        Bytes key = rnd.bytes(1 + rnd.below(128));
        Bytes data = rnd.bytes(4000 + rnd.below(2000));
        OpenSslRc4 reference(key);
        ASSERT_NE(reference.ctx, nullptr);
        Bytes expected = reference.apply(data);

        Bytes ours(data.size());
        size_t position = 0;
        bool first = true;
        while (position < data.size()) {
            size_t chunk = std::min<size_t>(1 + rnd.below(700), data.size() - position);
            const int32_t init = first ? 1 : 0;
            if (rnd.below(2) == 0) {
                int32_t n = 0;
                ASSERT_EQ(VelnorBufferEncrypt(ALG_ARC4, init, key.data(), (int32_t)key.size() * 8,
                                              data.data() + position, ours.data() + position, (int32_t)chunk, &n),
                          RESULT_OK);
                ASSERT_EQ((size_t)n, chunk);
            } else {
                ASSERT_EQ(VelnorBufferDecrypt(ALG_ARC4, init, key.data(), (int32_t)key.size() * 8,
                                              data.data() + position, ours.data() + position, (int32_t)chunk),
                          RESULT_OK);
            }
            position += chunk;
            first = false;
        }
        ASSERT_EQ(to_hex(ours), to_hex(expected)) << "round " << round;
    }
}

}  // namespace
