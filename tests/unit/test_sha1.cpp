// SHA-1 against FIPS 180-2, and the 2^64-bit length limit of its messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "VelnorSDK.h"
#include "sha1.h"
#include "hash_calls.h"

namespace {

TEST(Sha1, PublishedVectors)
{
    const struct {
        std::string message;
        const char* digest;
    } vectors[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& v : vectors) {
        const Bytes m = from_text(v.message);
        EXPECT_EQ(digest_in_pieces(ALG_SHA1, m), v.digest) << v.message.substr(0, 60);
        if (!m.empty())
            EXPECT_EQ(digest_one_call(ALG_SHA1, m), v.digest) << v.message.substr(0, 60);
    }
}

// The length field holds 2^64 - 1 bits at most: the update that reaches 2^64
// loses the message, and the update and the final say so; neither the digest
// nor its length is written.
TEST(Sha1, LostMessageIsAnErrorThroughTheExports)
{
    const uint8_t data[3] = {1, 2, 3};
    uint8_t digest[20];
    int32_t n = -7;
    ASSERT_EQ(VelnorBufferHashInit(ALG_SHA1), RESULT_OK);
    sha1_context.bit_count_high = 0xFFFFFFFF;
    sha1_context.bit_count_low = 0xFFFFFFF0;
    EXPECT_EQ(VelnorHashNextBlock(ALG_SHA1, data, 3), RESULT_ERROR);
    EXPECT_EQ(VelnorHashNextBlock(ALG_SHA1, data, 1), RESULT_ERROR);
    std::memset(digest, 0xCC, sizeof digest);
    EXPECT_EQ(VelnorHashGetResult(ALG_SHA1, digest, &n), RESULT_ERROR);
    EXPECT_EQ(n, -7);
    for (uint8_t byte : digest)
        ASSERT_EQ(byte, 0xCC);

    EXPECT_EQ(digest_one_call(ALG_SHA1, from_text("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
