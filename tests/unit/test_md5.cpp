// MD5 against the RFC 1321 test suite, and what its final leaves in memory.
#include <gtest/gtest.h>


#include "VelnorSDK.h"
#include "md5.h"
#include "hash_calls.h"

namespace {

TEST(Md5, Rfc1321Suite)
{
    const struct {
        const char* message;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& t : suite) {
        const Bytes m = from_text(t.message);
        EXPECT_EQ(digest_in_pieces(ALG_MD5, m), t.digest) << '"' << t.message << '"';
        if (!m.empty())
            EXPECT_EQ(digest_one_call(ALG_MD5, m), t.digest) << '"' << t.message << '"';
    }
}

TEST(Md5, FinalWipesTheContext)
{
    const Bytes message = from_text("secret message bytes");
    ASSERT_EQ(VelnorBufferHashInit(ALG_MD5), RESULT_OK);
    ASSERT_EQ(VelnorHashNextBlock(ALG_MD5, message.data(), (int32_t)message.size()), RESULT_OK);
    uint8_t digest[16];
    int32_t n;
    ASSERT_EQ(VelnorHashGetResult(ALG_MD5, digest, &n), RESULT_OK);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&md5_context);
    for (size_t i = 0; i < sizeof md5_context; ++i)
        ASSERT_EQ(raw[i], 0) << "byte " << i;
}

}  // namespace
