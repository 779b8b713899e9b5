// SHA-256 and SHA-512 against FIPS 180-2, their bit counts and what their
// records hold of the caller's data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VelnorSDK.h"
#include "hash_dispatch.h"
#include "sha2.h"
#include "hash_calls.h"

namespace {

struct TextVector {
    std::string message;
    const char* digest;
};

// Incrementally and, for a non-empty message, in one call.
void check_vectors(VelnorAlgorithm algorithm, const TextVector* vectors, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        const Bytes m = from_text(vectors[k].message);
        EXPECT_EQ(digest_in_pieces(algorithm, m), vectors[k].digest) << vectors[k].message.substr(0, 60);
        if (!m.empty())
            EXPECT_EQ(digest_one_call(algorithm, m), vectors[k].digest) << vectors[k].message.substr(0, 60);
    }
}

TEST(Sha256, PublishedVectors)
{
    const TextVector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"The quick brown fox jumps over the lazy dog",
         "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    check_vectors(ALG_SHA256, vectors, sizeof vectors / sizeof vectors[0]);
}

TEST(Sha256, BitCountCarriesIntoTheHighWord)
{
    Bytes block = alphabet_prefix(64);
    sha256_ops.init();
    sha256_context.bit_count[0] = 0xFFFFFE00;
    sha256_ops.update(block.data(), 64);
    EXPECT_EQ(sha256_context.bit_count[0], 0u);
    EXPECT_EQ(sha256_context.bit_count[1], 1u);
}

TEST(Sha512, PublishedVectors)
{
    const TextVector vectors[] = {
        {"", "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
             "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {"abc", "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
         "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
        {"The quick brown fox jumps over the lazy dog",
         "07e547d9586f6a73f73fbac0435ed76951218fb7d0c8d788a309d785436bbb64"
         "2e93a252a954f23912547d1e8a3b5ed6e1bfd7097821233fa0538f3db854fee6"},
        {std::string(1000000, 'a'), "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
                                    "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
    };
    check_vectors(ALG_SHA512, vectors, sizeof vectors / sizeof vectors[0]);
}

// Whole blocks are compressed straight from the caller's buffer while the
// schedule is built in the record: the caller's bytes must stay as they were.
TEST(Sha512, CallerBufferIsOnlyRead)
{
    TestRandom rnd(512);
    Bytes m = rnd.bytes(3 * 128 + 7);
    const Bytes copy = m;
    uint8_t digest[64];
    sha512_ops.init();
    sha512_ops.update(m.data(), (uint32_t)m.size());
    sha512_ops.final(digest);
    EXPECT_EQ(m, copy);
}

// No message byte or chaining value stays in the record after the final.
TEST(Sha512, FinalClearsTheRecord)
{
    Bytes m = from_text("abc");
    uint8_t digest[64];
    const Sha512Context zero{};
    ASSERT_EQ(VelnorBufferHashInit(ALG_SHA512), RESULT_OK);
    ASSERT_EQ(VelnorHashNextBlock(ALG_SHA512, m.data(), 3), RESULT_OK);
    int32_t n = 0;
    ASSERT_EQ(VelnorHashGetResult(ALG_SHA512, digest, &n), RESULT_OK);
    EXPECT_EQ(std::memcmp(&sha512_context, &zero, sizeof zero), 0);
}

TEST(Sha512, BitCountCarriesIntoTheHighWord)
{
    Bytes m = alphabet_prefix(200);
    sha512_ops.init();
    sha512_context.bit_count[0] = ~0ull - 1023;
    sha512_ops.update(m.data(), 200);
    EXPECT_EQ(sha512_context.bit_count[0], 200u * 8 - 1024);
    EXPECT_EQ(sha512_context.bit_count[1], 1u);
}

}  // namespace
