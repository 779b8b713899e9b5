// The five hashes against OpenSSL (and Whirlpool against libgcrypt too): random
// messages in random pieces through the incremental, one-call and file
// exports, messages whose bit count passes 2^32 in one update, and Whirlpool's
// bit strings.
#define OPENSSL_SUPPRESS_DEPRECATED  // WHIRLPOOL_BitUpdate is the only bit-level oracle
#include <gcrypt.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/whrlpool.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "VelnorSDK.h"
#include "hash_calls.h"
#include "temp_dir.h"
#include "test_support.h"
#include "whirlpool.h"

namespace {

struct OracleHash {
    const char* name;
    VelnorAlgorithm algorithm;
    size_t block_size;
    size_t digest_size;
};

const OracleHash hashes[] = {
    {"SHA1", ALG_SHA1, 64, 20},
    {"MD5", ALG_MD5, 64, 16},
    {"SHA256", ALG_SHA256, 64, 32},
    {"SHA512", ALG_SHA512, 128, 64},
    {"WHIRLPOOL", ALG_WHIRLPOOL, 64, 64},
};

// Whirlpool lives in OpenSSL's legacy provider; the default one is loaded
// beside it for the SHA family.
EVP_MD* fetch(const char* name)
{
    static bool loaded = [] {
        return OSSL_PROVIDER_load(nullptr, "legacy") != nullptr && OSSL_PROVIDER_load(nullptr, "default") != nullptr;
    }();
    EXPECT_TRUE(loaded);
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    EXPECT_NE(md, nullptr) << name;
    return md;
}

std::string openssl_digest(const char* name, const Bytes& message)
{
    EVP_MD* md = fetch(name);
    uint8_t out[64];
    unsigned int n = 0;
    EVP_Digest(message.data(), message.size(), out, &n, md, nullptr);
    EVP_MD_free(md);
    return to_hex(out, n);
}

// Through the incremental exports, in random pieces.
std::string incremental(const OracleHash& h, const Bytes& message, TestRandom& rnd)
{
    std::vector<size_t> cuts;
    for (size_t at = 0; at < message.size(); at += 1 + rnd.below((uint32_t)(message.size() - at)))
        cuts.push_back(at);
    return digest_in_pieces(h.algorithm, message, cuts);
}

TEST(HashOracle, RandomMessagesAndSplitsMatchOpenSSL)
{
    TestRandom rnd(180);
    for (const OracleHash& h : hashes) {
        for (int round = 0; round < 300; ++round) {
            Bytes message = rnd.bytes(rnd.below((uint32_t)(4 * h.block_size + 20)));
            const std::string expected = openssl_digest(h.name, message);
            ASSERT_EQ(incremental(h, message, rnd), expected) << h.name << " length " << message.size();
            if (!message.empty())
                ASSERT_EQ(digest_one_call(h.algorithm, message), expected) << h.name << " length " << message.size();
        }
    }
}

// Every length up to two blocks and a little more, so every padding case.
TEST(HashOracle, EveryLengthUpToTwoBlocksMatchesOpenSSL)
{
    TestRandom rnd(64);
    for (const OracleHash& h : hashes) {
        for (size_t length = 0; length <= 2 * h.block_size + 2; ++length) {
            Bytes message = rnd.bytes(length);
            ASSERT_EQ(incremental(h, message, rnd), openssl_digest(h.name, message)) << h.name << " length "
                                                                                     << length;
        }
    }
}

// Files go through the 1024-byte chunk buffer: lengths around its borders.
TEST(HashOracle, FilesMatchOpenSSL)
{
    TempDir dir;
    TestRandom rnd(1024);
    const std::string path = dir.file("message.bin");
    for (size_t length : {0, 1, 3, 55, 127, 1023, 1024, 1025, 2048, 5000, 70000}) {
        Bytes content = rnd.bytes(length);
        write_file(path, content);
        for (const OracleHash& h : hashes) {
            uint8_t digest[64];
            int32_t n = 0;
            ASSERT_EQ(VelnorHashFile(h.algorithm, path.c_str(), digest, &n), RESULT_OK) << h.name;
            EXPECT_EQ((size_t)n, h.digest_size);
            ASSERT_EQ(to_hex(digest, h.digest_size), openssl_digest(h.name, content)) << h.name << " length "
                                                                                      << length;
        }
    }
}

TEST(WhirlpoolOracle, LibgcryptAgrees)
{
    ASSERT_NE(gcry_check_version(nullptr), nullptr);
    TestRandom rnd(10118);
    for (int round = 0; round < 200; ++round) {
        Bytes message = rnd.bytes(1 + rnd.below(400));
        uint8_t expected[64];
        gcry_md_hash_buffer(GCRY_MD_WHIRLPOOL, expected, message.data(), message.size());
        ASSERT_EQ(digest_one_call(ALG_WHIRLPOOL, message), to_hex(expected, 64)) << "length " << message.size();
    }
}

// Updates of 2^29 bytes and more: the message's bit count passes 2^32 and
// must carry into its upper part, both from the sum of two updates and from
// the size of one. The messages are zeros from calloc, whose pages cost no
// memory while they are only read. Their digests are OpenSSL's (openssl dgst
// of as many zero bytes), written out because hashing them again here would
// double the longest run of this label.
struct LongMessage {
    const char* name;
    VelnorAlgorithm algorithm;
    size_t first;  // bytes of the first update, 0 for none
    size_t second;
    const char* digest;
};

void PrintTo(const LongMessage& m, std::ostream* out)
{
    *out << m.name;
}

class LongMessages : public testing::TestWithParam<LongMessage> {};

TEST_P(LongMessages, BitCountsPastTwoToThe32)
{
    const LongMessage& m = GetParam();
    const size_t total = m.first + m.second;
    std::unique_ptr<uint8_t, decltype(&std::free)> zeros((uint8_t*)std::calloc(total, 1), &std::free);
    ASSERT_NE(zeros, nullptr);

    ASSERT_EQ(VelnorBufferHashInit(m.algorithm), RESULT_OK);
    if (m.first > 0)
        ASSERT_EQ(VelnorHashNextBlock(m.algorithm, zeros.get(), (int32_t)m.first), RESULT_OK);
    ASSERT_EQ(VelnorHashNextBlock(m.algorithm, zeros.get() + m.first, (int32_t)m.second), RESULT_OK);
    uint8_t digest[64];
    int32_t n = 0;
    ASSERT_EQ(VelnorHashGetResult(m.algorithm, digest, &n), RESULT_OK);
    EXPECT_EQ(to_hex(digest, (size_t)n), m.digest);
}

const size_t two_to_29 = (size_t)1 << 29;

// MD5 counts in two 32-bit words: the second update wraps the low word and
// also carries its own top bits. Whirlpool takes one long update in pieces
// whose bit counts must each fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(Hashes, LongMessages,
                         testing::Values(LongMessage{"MD5", ALG_MD5, two_to_29 - 8, two_to_29 + 16,
                                                     "e8f1fd02c5f56a25f2d8cdaa0d95ad8a"},
                                         LongMessage{"WHIRLPOOL", ALG_WHIRLPOOL, 0, two_to_29 + 3,
                                                     "5cdd97010a8cc1bf75b5548435eeeba823118f97322820b4d2762a6224966c2d"
                                                     "1b7ade6e61d1cd496a990ebec6760fa82ff18c6dac5b061943c9ca6469606141"}),
                         [](const testing::TestParamInfo<LongMessage>& info) { return std::string(info.param.name); });

// The bits of a piece as the module takes them: the last count bits of its
// bytes, so the first byte gives its low bits.
void append_bits(std::vector<bool>& bits, const Bytes& piece, uint32_t count)
{
    const size_t gap = piece.size() * 8 - count;
    for (size_t k = 0; k < count; ++k) {
        const size_t at = gap + k;
        bits.push_back((piece[at / 8] & (0x80 >> (at % 8))) != 0);
    }
}

// Bit strings added in pieces of any length. OpenSSL takes a bit string by the
// same rule; it is given the whole string in one call, since its own bit path
// loses bits when some unaligned pieces follow each other.
TEST(WhirlpoolOracle, BitStringsInPiecesMatchOpenSSL)
{
    TestRandom rnd(3);
    for (int round = 0; round < 1000; ++round) {
        WhirlpoolContext context;
        whirlpool_init(&context);
        std::vector<bool> bits;
        const int pieces = 1 + (int)rnd.below(8);
        for (int p = 0; p < pieces; ++p) {
            const uint32_t count = rnd.below(4) == 0 ? rnd.below(17) : rnd.below(1100);
            Bytes piece = rnd.bytes((count + 7) / 8);
            whirlpool_add_bits(piece.data(), count, &context);
            append_bits(bits, piece, count);
        }
        uint8_t ours[64];
        whirlpool_final(&context, ours);

        const size_t bytes = (bits.size() + 7) / 8, gap = bytes * 8 - bits.size();
        Bytes whole(bytes, 0);
        for (size_t k = 0; k < bits.size(); ++k)
            if (bits[k])
                whole[(gap + k) / 8] |= (uint8_t)(0x80 >> ((gap + k) % 8));
        WHIRLPOOL_CTX reference;
        uint8_t expected[64];
        WHIRLPOOL_Init(&reference);
        WHIRLPOOL_BitUpdate(&reference, whole.data(), bits.size());
        WHIRLPOOL_Final(expected, &reference);
        ASSERT_EQ(to_hex(ours, 64), to_hex(expected, 64)) << "round " << round << ", " << bits.size() << " bits";
    }
}

}  // namespace
