// Calls at the largest lengths that their 32-bit types allow, with real
// buffers of about 2 GiB placed right before (or after) an inaccessible page,
// so that one byte too far faults. They need a few GiB of memory and minutes
// in all, so they are not part of make test: make limits runs them.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "VelnorSDK.h"
#include "test_support.h"

namespace {

size_t page_size()
{
    return (size_t)sysconf(_SC_PAGESIZE);
}

size_t round_to_pages(size_t n)
{
    return (n + page_size() - 1) / page_size() * page_size();
}

// length writable bytes ending right at an inaccessible page, or (before_guard)
// starting right after an inaccessible stretch of guard_bytes.
struct GuardedBuffer {
    uint8_t* base = nullptr;
    size_t mapped = 0;
    uint8_t* data = nullptr;

    GuardedBuffer(size_t length, bool guard_before, size_t guard_bytes, bool writable = true)
    {
        const size_t body = round_to_pages(length);
        const size_t guard = round_to_pages(guard_bytes);
        mapped = body + guard;
        void* p = mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) return;
        base = static_cast<uint8_t*>(p);
        uint8_t* body_start = guard_before ? base + guard : base;
        // Pages that are only read stay the shared zero page: no memory is used for them.
        if (mprotect(body_start, body, writable ? PROT_READ | PROT_WRITE : PROT_READ) != 0) return;
        data = guard_before ? body_start : body_start + (body - length);
    }
    ~GuardedBuffer()
    {
        if (base != nullptr) munmap(base, mapped);
    }
    bool ok() const { return data != nullptr; }
};

const Bytes key16 = from_hex("000102030405060708090a0b0c0d0e0f");

// The decryption of one zero block, the expected content of every output block.
Bytes zero_block_decrypted(VelnorAlgorithm algorithm, size_t block)
{
    Bytes zero(block, 0), out(block);
    EXPECT_EQ(VelnorBufferDecrypt(algorithm, 1, key16.data(), 128, zero.data(), out.data(), (int32_t)block), RESULT_OK);
    return out;
}

TEST(Limits, DecryptionOfTheLargestWholeBlockLengthsStopsAtTheEnd)
{
    const struct {
        VelnorAlgorithm algorithm;
        int32_t block;
    } cases[] = {{ALG_AES, 16}, {ALG_BLOWFISH, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.algorithm);
        const int32_t length = INT32_MAX - INT32_MAX % c.block;
        const GuardedBuffer input((size_t)length, false, page_size(), false);
        GuardedBuffer output((size_t)length, false, page_size());
        ASSERT_TRUE(input.ok() && output.ok());
        const Bytes expected = zero_block_decrypted(c.algorithm, (size_t)c.block);
        ASSERT_EQ(VelnorBufferDecrypt(c.algorithm, 1, key16.data(), 128, input.data, output.data, length), RESULT_OK);
        EXPECT_EQ(to_hex(output.data, (size_t)c.block), to_hex(expected));
        EXPECT_EQ(to_hex(output.data + length - c.block, (size_t)c.block), to_hex(expected));
    }
}

TEST(Limits, EncryptionUpToTheLargestRoundedLength)
{
    const int32_t largest = INT32_MAX - INT32_MAX % 16;
    const GuardedBuffer input((size_t)largest, false, page_size(), false);
    GuardedBuffer output((size_t)largest, false, page_size());
    ASSERT_TRUE(input.ok() && output.ok());
    for (int32_t length : {largest, largest - 15}) {
        int32_t out_len = -1;
        ASSERT_EQ(VelnorBufferEncrypt(ALG_AES, 1, key16.data(), 128, input.data, output.data, length, &out_len),
                  RESULT_OK);
        EXPECT_EQ(out_len, largest) << length;
    }
    int32_t out_len = -1;
    EXPECT_EQ(VelnorBufferEncrypt(ALG_AES, 1, key16.data(), 128, input.data, output.data, largest + 1, &out_len),
              RESULT_INVALID_PARAMETERS);
    EXPECT_EQ(out_len, -1);
}

// 2^30 bytes become 2^31 digits and a terminator, all inside the buffer; the
// 2 GiB before it are inaccessible, where a wrapped 32-bit position would land.
TEST(Limits, HexOfTwoToTheThirtyBytes)
{
    const int32_t count = 1 << 30;
    const GuardedBuffer bytes((size_t)count, false, page_size(), false);
    const size_t text_length = 2 * (size_t)count + 1;
    GuardedBuffer text(text_length, true, (size_t)1 << 31);
    ASSERT_TRUE(bytes.ok() && text.ok());
    ASSERT_EQ(VelnorBufBin2Hex(bytes.data, reinterpret_cast<char*>(text.data), count), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text.data), 4), "0000");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text.data) + 2 * (size_t)count - 4, 4), "0000");
    EXPECT_EQ(text.data[2 * (size_t)count], 0);
}

// The longest hex text, INT32_MAX - 1 characters, into 2^30 - 1 bytes that end
// at an inaccessible page. Zero characters count as digit 0.
TEST(Limits, HexToBytesOfTheLongestEvenLength)
{
    const int32_t length = INT32_MAX - 1;
    const size_t count = (size_t)length / 2;
    const GuardedBuffer text((size_t)length, false, page_size(), false);
    GuardedBuffer bytes(count, false, page_size());
    ASSERT_TRUE(text.ok() && bytes.ok());
    std::memset(bytes.data, 0xEE, 4);
    std::memset(bytes.data + count - 4, 0xEE, 4);
    ASSERT_EQ(VelnorHexBuf2Bin(reinterpret_cast<const char*>(text.data), bytes.data, length), 1);
    EXPECT_EQ(to_hex(bytes.data, 4), "00000000");
    EXPECT_EQ(to_hex(bytes.data + count - 4, 4), "00000000");
}

// ARC4 takes every length up to INT32_MAX and writes exactly that many bytes.
TEST(Limits, Arc4AtInt32Max)
{
    const GuardedBuffer input((size_t)INT32_MAX, false, page_size(), false);
    GuardedBuffer output((size_t)INT32_MAX, false, page_size());
    ASSERT_TRUE(input.ok() && output.ok());
    const uint8_t zeros[16] = {0};
    uint8_t keystream[16];
    int32_t n = -1;
    ASSERT_EQ(VelnorBufferEncrypt(ALG_ARC4, 1, key16.data(), 128, zeros, keystream, 16, &n), RESULT_OK);
    n = -1;
    ASSERT_EQ(VelnorBufferEncrypt(ALG_ARC4, 1, key16.data(), 128, input.data, output.data, INT32_MAX, &n), RESULT_OK);
    EXPECT_EQ(n, INT32_MAX);
    EXPECT_EQ(to_hex(output.data, 16), to_hex(keystream, 16));
}

// Each hash over INT32_MAX zero bytes in one call; digests from OpenSSL
// (openssl dgst of as many zero bytes).
TEST(Limits, HashesOfInt32MaxBytesInOneCall)
{
    const struct {
        VelnorAlgorithm algorithm;
        const char* digest;
    } cases[] = {
        {ALG_MD5, "b3dc5e51b0698ddf18d48bbf16c1153f"},
        {ALG_SHA1, "57785721e81952fac3e15272ffb04ba0eb73a0fa"},
        {ALG_SHA256, "25ba9187e4e7b89d2a7f1a49f0155c233ea8fe0b19c881bc53d23fd7b93deda0"},
        {ALG_SHA512, "fb999065694d0695f8fd032d7a50ed5bf68de2bbd8c2b1f887539e835ca8c60e"
                     "7f6fa34e80d69c9f72b84ff869a4c36e12b07c53533457a267c2f6e4e90c5cd3"},
        {ALG_WHIRLPOOL, "7563c0c52761af2aebb5c9ce2240bfe2551ec0658733ca21471989944593e6e3"
                        "3a243ff86637d78569efdaade8bfd312d1dd038065b51a83663eec1b127a3cfa"},
    };
    const GuardedBuffer data((size_t)INT32_MAX, false, page_size(), false);
    ASSERT_TRUE(data.ok());
    for (const auto& c : cases) {
        uint8_t digest[64];
        int32_t n = 0;
        ASSERT_EQ(VelnorHashFullBuffer(c.algorithm, data.data, INT32_MAX, digest, &n), RESULT_OK) << c.algorithm;
        EXPECT_EQ(to_hex(digest, (size_t)n), c.digest) << c.algorithm;
    }
}

}  // namespace
