// The five hash exports: argument checks, the open-message lifecycle and file hashing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "VelnorSDK.h"
#include "hash_calls.h"
#include "temp_dir.h"

namespace {

// This is compared against the MD5 digest of the three bytes of abc below.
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
    // These identifiers are all refused when opening a message.
    for (VelnorAlgorithm alg : {0, 6, 12, -1, 99})
        EXPECT_EQ(VelnorBufferHashInit(alg), RESULT_INVALID_ALGORITHM) << alg;

    Untouched u;
    // A null data pointer is reported before the unknown identifier 99, so pointers are checked
    // first.
    EXPECT_EQ(VelnorHashNextBlock(99, nullptr, 5), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashNextBlock(99, data, 5), RESULT_INVALID_ALGORITHM);
    // Zero and negative lengths are refused even when data is given, unlike the hex conversions,
    // where a zero length succeeds.
    EXPECT_EQ(VelnorHashNextBlock(ALG_MD5, data, 0), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashNextBlock(ALG_MD5, data, -1), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashGetResult(99, u.digest, &u.length), RESULT_INVALID_ALGORITHM);
    EXPECT_EQ(VelnorHashGetResult(3, u.digest, &u.length), RESULT_INVALID_ALGORITHM);
    EXPECT_EQ(VelnorHashGetResult(ALG_MD5, nullptr, &u.length), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashGetResult(ALG_MD5, u.digest, nullptr), RESULT_INVALID_PARAMETERS);
    // One-call hashing refuses an empty buffer, so an empty digest comes only from init then
    // final, or from an empty file.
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
    // The identifier is checked before the file is opened: 3 gives an algorithm error, not an open
    // error.
    EXPECT_EQ(VelnorHashFile(3, "/no/such/file", u.digest, &u.length), RESULT_INVALID_ALGORITHM);
    EXPECT_EQ(VelnorHashFile(ALG_MD5, "/no/such/file", u.digest, &u.length), RESULT_FILE_OPEN_ERROR);
    {
        TempDir dir;  // a directory holds no content to hash
        EXPECT_EQ(VelnorHashFile(ALG_MD5, dir.path.string().c_str(), u.digest, &u.length), RESULT_FILE_OPEN_ERROR);
        EXPECT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 3), RESULT_ERROR) << "a failed file hash leaves no message open";
    }
    // A file that opens but cannot be read: the first read of /proc/self/mem
    // fails. The failed file hash leaves no message open.
    for (VelnorAlgorithm alg = ALG_SHA1; alg <= ALG_WHIRLPOOL; ++alg) {
        EXPECT_EQ(VelnorHashFile(alg, "/proc/self/mem", u.digest, &u.length), RESULT_FILE_READ_ERROR) << alg;
        EXPECT_EQ(VelnorHashNextBlock(alg, abc, 3), RESULT_ERROR) << alg;
    }
    // No refusal above wrote a digest or a length.
    EXPECT_TRUE(u.intact());
}

// Feeding abc as 1 then 2 bytes gives the same 16-byte digest as one call on all 3.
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
    // Resetting n shows that the one-call hash writes the length itself.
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
    // With a message open, a null digest and a zero length are both refused without disturbing it.
    // Feeding the third byte then still yields the digest of abc.
    EXPECT_EQ(VelnorHashGetResult(ALG_MD5, nullptr, &n), RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(VelnorHashNextBlock(ALG_MD5, abc, 0), RESULT_INVALID_PARAMETERS);
    ASSERT_EQ(VelnorHashNextBlock(ALG_MD5, abc + 2, 1), RESULT_OK);
    ASSERT_EQ(VelnorHashGetResult(ALG_MD5, digest, &n), RESULT_OK);
    EXPECT_EQ(to_hex(digest, 16), abc_md5);
}

// Opening and closing a message with nothing fed gives the digest of the empty message, the same
// value HashFile gives an empty file.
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
    // The three cases are a buffer hash, a file hash and a file hash that fails to open. Each one
    // discards the message opened just before it and leaves none behind.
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
    // These are refused before the open message is touched, so abc is still complete afterwards.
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
    // An empty file hashes successfully, although one-call buffer hashing refuses length 0.
    write_file(dir.file("empty"), Bytes());
    ASSERT_EQ(VelnorHashFile(ALG_MD5, dir.file("empty").c_str(), digest, &n), RESULT_OK);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(to_hex(digest, 16), "d41d8cd98f00b204e9800998ecf8427e");
    // The lengths cover both sides of 1024 bytes and several multiples of it.
    for (size_t length : {3, 1024, 1025, 2048, 5000}) {
        Bytes content = rnd.bytes(length);
        write_file(dir.file("f"), content);
        ASSERT_EQ(VelnorHashFile(ALG_MD5, dir.file("f").c_str(), digest, &n), RESULT_OK);
        uint8_t expected[16];
        ASSERT_EQ(VelnorHashFullBuffer(ALG_MD5, content.data(), (int32_t)length, expected, &n), RESULT_OK);
        EXPECT_EQ(to_hex(digest, 16), to_hex(expected, 16)) << length;
    }
    Untouched u;
    // A directory must fail with some code and write neither digest nor length.
    EXPECT_EQ(VelnorHashFile(ALG_MD5, dir.path.string().c_str(), u.digest, &u.length) == RESULT_OK, false);
    EXPECT_TRUE(u.intact());
}

// Lengths on both sides of each hash's padding borders; digests from OpenSSL
// for the alphabet repeated. Whole, cut once at every offset, byte by byte, and
// in pieces of 30, 50 and 1 bytes.
TEST(HashCalls, PaddingBordersWholeAndSplit)
{
    // For the 64-byte-block hashes, 55 bytes leave room in one block for the 0x80 byte and the
    // 8-byte length, while 56 need a second block. SHA-512's 128-byte block with a 16-byte length
    // moves that border to 111/112.
    const struct {
        VelnorAlgorithm algorithm;
        size_t length;
        const char* digest;
    } borders[] = {
        {ALG_MD5, 55, "0d7ae056b2f015cd7dc67494efd658f1"},
        {ALG_MD5, 56, "31fcfb5165169eb55898e7e4cf34d19a"},
        {ALG_MD5, 63, "1b30c0670c15e7da3c2ba7bce77ebe99"},
        {ALG_MD5, 64, "a2eaf6295c32adc403865fd96a2f182b"},
        {ALG_MD5, 65, "eba2cce0ca8df47e62414a736b3105a2"},
        {ALG_MD5, 119, "b05187e08da41fa3ef16bd56afaafd99"},
        {ALG_MD5, 120, "62af9b597a9f55e16ab2b897387fc052"},
        {ALG_MD5, 128, "3e8c1ccbd71838ef3df4b72e57fb9bf6"},
        {ALG_SHA1, 55, "a617d006d1ca12671785098a19a87fe58443bde9"},
        {ALG_SHA1, 56, "4ad5bb7ae3c4024768d364b77c52128ea3cffebe"},
        {ALG_SHA1, 63, "fc8a5ab77259625085ead3ec96515b3b8d933fad"},
        {ALG_SHA1, 64, "93249d4c2f8903ebf41ac358473148ae6ddd7042"},
        {ALG_SHA1, 65, "cf2a63cc308225cf07b498d2309a01dd0df52f67"},
        {ALG_SHA1, 119, "edd0f1133d0e4ca5f3e98bb7e0295f31d20d2cdb"},
        {ALG_SHA1, 120, "23a58eee587aa1f50d19a969ab36a3fe3e88c393"},
        {ALG_SHA256, 55, "595615dbe4f0f407ae397d08b4c2cb870cb9b0e11937416f950c5160acf9c005"},
        {ALG_SHA256, 56, "784f623b787495078e93ff28a25b581df0584055a7e71d8cd90c454716b92f51"},
        {ALG_SHA256, 63, "5ca3e1ef5207490eac01a795e5cc94d59582a5118bf9534665c8668d87aa647c"},
        {ALG_SHA256, 64, "2fcd5a0d60e4c941381fcc4e00a4bf8be422c3ddfafb93c809e8d1e2bfffae8e"},
        {ALG_SHA256, 65, "1b3cd1877ab2f2f19f7be001722554f336cb799df0329de0bb4c118dc6abc06d"},
        {ALG_SHA256, 119, "faef67da856d6fd9c8d12f9ed0a4fefd3cf0ce085ab43e2907418d457e3c354b"},
        {ALG_SHA256, 120, "c9512b08619c19fbb503c7da6b46ef20301e5f7a7a5f43989182398536f5c5c8"},
        {ALG_SHA512, 111, "a467698069eae8ed1e0c6dbfd1b4a247a9f1e7ff4e3af62145ed26f4468bc094"
                          "610878b7644091141370a47a7638bddc95dbfe8971c34d13c4815d4bb1b3e7f2"},
        {ALG_SHA512, 112, "a473c93732eef627d02e86d19047a422b586110848ec17dcea13af282a152f76"
                          "54b0c711e277fd42c1d94bea8b7fed615c52bb0f849227e16240afffc7c56e29"},
        {ALG_SHA512, 127, "c6ce82cb15c8d7040ef3704b1cb161ae3a7f0ac430433e6d52e3f37bf561271b"
                          "fd014328660d29ee733a9f7f178671390eb0f80231603c8360246753e6406b8d"},
        {ALG_SHA512, 128, "217d3d9c0952c3e4907f06d4fbf34460ee852c6af591b07c2fa1c5e164558363"
                          "74c95ae33e184227913f8a2e227e3bbd5187ce57aa1bad11a80f622412eb0884"},
        {ALG_SHA512, 129, "18d5a20f40cd7903e625ac1e4fc10971fb3bd6cecb12a684f7600975340649ee"
                          "bccd11cc97fe9e36bbcb3ae75d6d7a0dc2e60e0022c579e87c3ee2e3ffaf65cc"},
        // 31 bytes pad into one final block, 32 to 63 into two.
        {ALG_WHIRLPOOL, 31, "12f74ab2ca237fc83a8c70de9086b571d4929f22245366e37edfb82f67954930"
                            "ba7a1c1c3301351bd8a255931fd6a84151ab68c968d2737c098a0098126f206f"},
        {ALG_WHIRLPOOL, 32, "04ccd7d0ec5f757aea35fc0d3c9afa093e48dff197f607ebd9fe64ebf0a0d933"
                            "4a9c319536aa9fe0991411e30279bf5d9210e00521f96a36f208ed65eb93223c"},
        {ALG_WHIRLPOOL, 63, "f3a00f10afaad29c123f80aaa0f31d1dc87433eb60e06e6a7909bac774d3c3e3"
                            "47bc9cb39407bb5d20f416f520d07a8287f314f10248e544679449e968e5ef7e"},
        {ALG_WHIRLPOOL, 64, "24529805b2bb8d7b0a885b6bab376ff236f3562bbcb504e6e48483ee7c05b149"
                            "6599d6b052bae5dfd126371140c91f612077cad2d40b03cbac55a4b6ec78e1d9"},
        {ALG_WHIRLPOOL, 65, "5fd199c9d8ac0400838c3102cc69a7483f6d7e1aa19408f72aba2565a8435065"
                            "2818cb190d92ff22e5298749747a2b35d310d38f51c31e2187c84f9d79e4fcf3"},
    };
    for (const auto& b : borders) {
        SCOPED_TRACE(testing::Message() << "hash " << b.algorithm << ", " << b.length << " bytes");
        const Bytes m = alphabet_prefix(b.length);
        EXPECT_EQ(digest_in_pieces(b.algorithm, m), b.digest);
        EXPECT_EQ(digest_one_call(b.algorithm, m), b.digest);
        // ASSERT stops at the first bad cut, so one broken length does not log every offset.
        for (size_t cut = 1; cut < b.length; ++cut)
            ASSERT_EQ(digest_in_pieces(b.algorithm, m, {cut}), b.digest) << "cut at " << cut;
        std::vector<size_t> every, pieces;
        // A cut at every offset from 1 to length-1 feeds the message one byte at a time.
        for (size_t i = 1; i < b.length; ++i)
            every.push_back(i);
        EXPECT_EQ(digest_in_pieces(b.algorithm, m, every), b.digest) << "byte by byte";
        const size_t sizes[] = {30, 50, 1};
        // Offsets advance by 30, 50, 1 in turn. For 128 bytes they are 0, 30, 80, 81, 111, and for
        // 65 only 0 and 30.
        for (size_t at = 0, i = 0; at < b.length; at += sizes[i++ % 3])
            pieces.push_back(at);
        EXPECT_EQ(digest_in_pieces(b.algorithm, m, pieces), b.digest) << "in pieces";
    }
}

// Each hash has a message of its own: one open message opens no other, and
// messages of different hashes fed in turn each give their own digest.
TEST(HashLifecycle, EachHashHasItsOwnMessage)
{
    uint8_t digest[64];
    int32_t n;
    // SHA1 is opened and closed, then MD5 opened. MD5's open message must not reopen SHA1's.
    ASSERT_EQ(VelnorBufferHashInit(ALG_SHA1), RESULT_OK);
    ASSERT_EQ(VelnorHashGetResult(ALG_SHA1, digest, &n), RESULT_OK);
    ASSERT_EQ(VelnorBufferHashInit(ALG_MD5), RESULT_OK);
    Untouched u;
    EXPECT_EQ(VelnorHashNextBlock(ALG_SHA1, abc, 3), RESULT_ERROR);
    EXPECT_EQ(VelnorHashGetResult(ALG_SHA1, u.digest, &u.length), RESULT_ERROR);
    EXPECT_TRUE(u.intact());
    ASSERT_EQ(VelnorHashGetResult(ALG_MD5, digest, &n), RESULT_OK);

    const VelnorAlgorithm hashes[] = {ALG_SHA1, ALG_MD5, ALG_SHA256, ALG_SHA512, ALG_WHIRLPOOL};
    std::vector<Bytes> messages;
    TestRandom rnd(77);
    // Lengths are 150, 191, 232, 273 and 314, all below 400. Each is fed 25 bytes at a time,
    // interleaved with the other hashes.
    for (size_t k = 0; k < 5; ++k) messages.push_back(rnd.bytes(150 + 41 * k));
    for (VelnorAlgorithm h : hashes) ASSERT_EQ(VelnorBufferHashInit(h), RESULT_OK);
    for (size_t at = 0; at < 400; at += 25) {
        for (size_t k = 0; k < 5; ++k) {
            if (at >= messages[k].size()) continue;
            // The last piece may be short: 191 ends with 16 bytes, while 150 divides evenly.
            const size_t piece = std::min<size_t>(25, messages[k].size() - at);
            ASSERT_EQ(VelnorHashNextBlock(hashes[k], messages[k].data() + at, (int32_t)piece), RESULT_OK);
        }
    }
    for (size_t k = 0; k < 5; ++k) {
        ASSERT_EQ(VelnorHashGetResult(hashes[k], digest, &n), RESULT_OK);
        // n gives each hash's own digest length, which is compared against a single one-call
        // digest of the same message.
        EXPECT_EQ(to_hex(digest, (size_t)n), digest_one_call(hashes[k], messages[k])) << hashes[k];
    }
}

}  // namespace
