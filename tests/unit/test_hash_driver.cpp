// The five hash exports: argument checks, the open-message lifecycle and file hashing.
#include <gtest/gtest.h>

#include <cstring>

#include "VelnorSDK.h"
#include "temp_dir.h"

namespace {

const char abc_md5[] = "900150983cd24fb0d6963f7d28e17f72";
const uint8_t abc[] = {'a', 'b', 'c'};

// The digest buffer and length after a refused call must be as they were.
struct Untouched {
    uint8_t digest[64];
    int32_t length = -7;
    Untouched() { std::memset(digest, 0xD5, sizeof digest); }
    bool intact() const
    {
        for (uint8_t b : digest)
            if (b != 0xD5) return false;
        return length == -7;
    }
};

TEST(HashCalls, ErrorMatrix)
{
    uint8_t data[8] = {1, 2, 3};
    for (VelnorAlgorithm alg : {0, 6, 12, -1, 99})
        EXPECT_EQ(VelnorBufferHashInit(alg), RESULT_INVALID_ALGORITHM) << alg;

    Untouched u;
    EXPECT_EQ(VelnorHashNextBlock(99, nullptr, 5), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashNextBlock(99, data, 5), RESULT_INVALID_ALGORITHM);
    EXPECT_EQ(VelnorHashNextBlock(ALG_MD5, data, 0), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashNextBlock(ALG_MD5, data, -1), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashGetResult(99, u.digest, &u.length), RESULT_INVALID_ALGORITHM);
    EXPECT_EQ(VelnorHashGetResult(3, u.digest, &u.length), RESULT_INVALID_ALGORITHM);
    EXPECT_EQ(VelnorHashGetResult(ALG_MD5, nullptr, &u.length), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashGetResult(ALG_MD5, u.digest, nullptr), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashFullBuffer(ALG_MD5, abc, 0, u.digest, &u.length), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashFullBuffer(ALG_MD5, abc, -3, u.digest, &u.length), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashFullBuffer(ALG_MD5, nullptr, 3, u.digest, &u.length), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashFullBuffer(ALG_MD5, abc, 3, nullptr, &u.length), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashFullBuffer(ALG_MD5, abc, 3, u.digest, nullptr), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashFullBuffer(ALG_AES, abc, 3, u.digest, &u.length), RESULT_INVALID_ALGORITHM);
    EXPECT_EQ(VelnorHashFullBuffer(-1, abc, 3, u.digest, &u.length), RESULT_INVALID_ALGORITHM);
    EXPECT_EQ(VelnorHashFile(ALG_MD5, nullptr, u.digest, &u.length), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashFile(ALG_MD5, "x", nullptr, &u.length), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashFile(ALG_MD5, "x", u.digest, nullptr), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashFile(3, "/no/such/file", u.digest, &u.length), RESULT_INVALID_ALGORITHM);
    EXPECT_EQ(VelnorHashFile(ALG_MD5, "/no/such/file", u.digest, &u.length), RESULT_FILE_OPEN_ERROR);
    {
        TempDir dir;  // a directory holds no content to hash
        EXPECT_EQ(VelnorHashFile(ALG_MD5, dir.path.string().c_str(), u.digest, &u.length), RESULT_FILE_OPEN_ERROR);
        EXPECT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 3), RESULT_ERROR) << "a failed file hash leaves no message open";
    }
    EXPECT_TRUE(u.intact());
}

TEST(HashCalls, IncrementalEqualsOneCall)
{
    uint8_t digest[64];
    int32_t n = 0;
    ASSERT_EQ(VelnorBufferHashInit(ALG_MD5), RESULT_OK);
    ASSERT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 1), RESULT_OK);
    ASSERT_EQ(VelnorHashNextBlock(ALG_MD5, abc + 1, 2), RESULT_OK);
    ASSERT_EQ(VelnorHashGetResult(ALG_MD5, digest, &n), RESULT_OK);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(to_hex(digest, 16), abc_md5);
    n = 0;
    ASSERT_EQ(VelnorHashFullBuffer(ALG_MD5, abc, 3, digest, &n), RESULT_OK);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(to_hex(digest, 16), abc_md5);
}

// An update or final with no message open is refused and writes nothing.
TEST(HashLifecycle, NoMessageOpenGivesError)
{
    Untouched u;
    EXPECT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 3), RESULT_ERROR);  // before any init
    EXPECT_EQ(VelnorHashGetResult(ALG_MD5, u.digest, &u.length), RESULT_ERROR);
    EXPECT_TRUE(u.intact());

    uint8_t digest[16];
    int32_t n;
    ASSERT_EQ(VelnorBufferHashInit(ALG_MD5), RESULT_OK);
    ASSERT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 3), RESULT_OK);
    ASSERT_EQ(VelnorHashGetResult(ALG_MD5, digest, &n), RESULT_OK);
    EXPECT_EQ(VelnorHashGetResult(ALG_MD5, u.digest, &u.length), RESULT_ERROR);  // a second final
    EXPECT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 3), RESULT_ERROR);               // an update after the final
    EXPECT_TRUE(u.intact());

    // A refused final of an open message leaves it open and unchanged.
    ASSERT_EQ(VelnorBufferHashInit(ALG_MD5), RESULT_OK);
    ASSERT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 2), RESULT_OK);
    EXPECT_EQ(VelnorHashGetResult(ALG_MD5, nullptr, &n), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 0), RESULT_INVALID_PARAMETERS);
    ASSERT_EQ(VelnorHashNextBlock(ALG_MD5, abc + 2, 1), RESULT_OK);
    ASSERT_EQ(VelnorHashGetResult(ALG_MD5, digest, &n), RESULT_OK);
    EXPECT_EQ(to_hex(digest, 16), abc_md5);
}

TEST(HashLifecycle, InitAndFinalAloneGiveTheEmptyDigest)
{
    uint8_t digest[16];
    int32_t n = 0;
    ASSERT_EQ(VelnorBufferHashInit(ALG_MD5), RESULT_OK);
    ASSERT_EQ(VelnorHashGetResult(ALG_MD5, digest, &n), RESULT_OK);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(to_hex(digest, 16), "d41d8cd98f00b204e9800998ecf8427e");
}

// One-call hashing opens and closes a message of its own: it discards an
// incremental message of the same hash and leaves no message open.
TEST(HashLifecycle, OneCallHashesCloseTheirMessage)
{
    TempDir dir;
    write_file(dir.file("abc"), from_text("abc"));
    uint8_t digest[16];
    int32_t n;
    for (int call = 0; call < 3; ++call) {
        ASSERT_EQ(VelnorBufferHashInit(ALG_MD5), RESULT_OK);
        ASSERT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 3), RESULT_OK);
        if (call == 0)
            ASSERT_EQ(VelnorHashFullBuffer(ALG_MD5, abc, 3, digest, &n), RESULT_OK);
        else if (call == 1)
            ASSERT_EQ(VelnorHashFile(ALG_MD5, dir.file("abc").c_str(), digest, &n), RESULT_OK);
        else
            ASSERT_EQ(VelnorHashFile(ALG_MD5, dir.file("missing").c_str(), digest, &n), RESULT_FILE_OPEN_ERROR);
        EXPECT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 3), RESULT_ERROR) << call;
        EXPECT_EQ(VelnorHashGetResult(ALG_MD5, digest, &n), RESULT_ERROR) << call;
    }
    // A refused one-call hash leaves the message in progress alone.
    ASSERT_EQ(VelnorBufferHashInit(ALG_MD5), RESULT_OK);
    ASSERT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 3), RESULT_OK);
    EXPECT_EQ(VelnorHashFullBuffer(ALG_MD5, abc, 0, digest, &n), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashFile(ALG_MD5, nullptr, digest, &n), RESULT_INVALID_PARAMETERS);
    ASSERT_EQ(VelnorHashGetResult(ALG_MD5, digest, &n), RESULT_OK);
    EXPECT_EQ(to_hex(digest, 16), abc_md5);
}

TEST(HashFile, FileDigestEqualsBufferDigest)
{
    TempDir dir;
    TestRandom rnd(4);
    uint8_t digest[16];
    int32_t n = 0;
    write_file(dir.file("empty"), Bytes());
    ASSERT_EQ(VelnorHashFile(ALG_MD5, dir.file("empty").c_str(), digest, &n), RESULT_OK);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(to_hex(digest, 16), "d41d8cd98f00b204e9800998ecf8427e");
    for (size_t length : {3, 1024, 1025, 2048, 5000}) {
        Bytes content = rnd.bytes(length);
        write_file(dir.file("f"), content);
        ASSERT_EQ(VelnorHashFile(ALG_MD5, dir.file("f").c_str(), digest, &n), RESULT_OK);
        uint8_t expected[16];
        ASSERT_EQ(VelnorHashFullBuffer(ALG_MD5, content.data(), (int32_t)length, expected, &n), RESULT_OK);
        EXPECT_EQ(to_hex(digest, 16), to_hex(expected, 16)) << length;
    }
    Untouched u;
    EXPECT_EQ(VelnorHashFile(ALG_MD5, dir.path.string().c_str(), u.digest, &u.length) == RESULT_OK, false);
    EXPECT_TRUE(u.intact());
}

}  // namespace
