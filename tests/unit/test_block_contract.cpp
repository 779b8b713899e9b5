// The buffer contract shared by the seven ciphers, said once over a table:
// lengths rounded up to whole blocks with a zero-filled last block (ARC4 keeps
// the length), blocks enciphered independently (ECB), one key setup serving
// both directions, output that may be the input. Then the ECB loops and the
// length checks at the top of the 32-bit range.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "VelnorSDK.h"
#include "cipher_calls.h"
#include "cipher_dispatch.h"
#include "test_support.h"

namespace {

struct CipherCase {
    const char* name;
    VelnorAlgorithm algorithm;
    size_t key_bytes;
    int32_t block;  // 1 for the stream cipher
};

const CipherCase ciphers[] = {
    {"AES", ALG_AES, 16, 16},         {"DES", ALG_DES, 8, 8},           {"TripleDES", ALG_TRIPLE_DES, 24, 8},
    {"ARC4", ALG_ARC4, 5, 1},         {"CAST128", ALG_CAST128, 10, 8},  {"Blowfish", ALG_BLOWFISH, 13, 8},
    {"Twofish", ALG_TWOFISH, 32, 16},
};

void PrintTo(const CipherCase& c, std::ostream* out)
{
    *out << c.name;
}

class Contract : public testing::TestWithParam<CipherCase> {};

std::vector<int32_t> lengths_for(int32_t block)
{
    if (block == 1) return {1, 2, 7, 23, 1000};
    return {1, block - 1, block, block + 1, 2 * block + 3, 3 * block};
}

TEST_P(Contract, LengthRoundingZeroFillAndRoundTrip)
{
    const CipherCase& c = GetParam();
    TestRandom rnd((uint64_t)c.algorithm + 100);
    const Bytes key = rnd.bytes(c.key_bytes);
    for (int32_t length : lengths_for(c.block)) {
        SCOPED_TRACE(length);
        const Bytes plain = rnd.bytes((size_t)length);
        // encrypt_with and decrypt_with check the reported length and that
        // nothing lands past it.
        const Bytes cipher = encrypt_with(c.algorithm, 1, key, plain);
        Bytes padded = plain;
        padded.resize(cipher.size(), 0);
        EXPECT_EQ(cipher.size() % (size_t)c.block, 0u);
        EXPECT_LT(cipher.size() - plain.size(), (size_t)c.block);

        if (c.block > 1) {
            // Each block is the encryption of that block alone, the last one
            // with its zero fill.
            for (size_t at = 0; at < padded.size(); at += (size_t)c.block) {
                const Bytes one(padded.begin() + (long)at, padded.begin() + (long)at + c.block);
                EXPECT_EQ(to_hex(cipher.data() + at, (size_t)c.block), to_hex(encrypt_with(c.algorithm, 0, key, one)))
                    << "block at " << at;
            }
        }
        EXPECT_EQ(to_hex(decrypt_with(c.algorithm, 1, key, cipher)), to_hex(padded));
    }
}

// One key setup serves both directions: a later call with initKey 0 in the
// other direction uses it, whatever another key left behind in the records of
// the other direction. The output may be the input.
TEST_P(Contract, OneKeySetupServesBothDirectionsInPlace)
{
    const CipherCase& c = GetParam();
    TestRandom rnd((uint64_t)c.algorithm + 200);
    const Bytes key = rnd.bytes(c.key_bytes);
    const Bytes other = rnd.bytes(c.key_bytes);
    const Bytes plain = rnd.bytes((size_t)(4 * c.block + (c.block == 1 ? 9 : 0)));
    const Bytes cipher = encrypt_with(c.algorithm, 1, key, plain);

    if (c.block > 1) {
        decrypt_with(c.algorithm, 1, other, cipher);
        encrypt_with(c.algorithm, 1, key, plain);
        EXPECT_EQ(to_hex(decrypt_with(c.algorithm, 0, Bytes(), cipher)), to_hex(plain)) << "encryption setup";
        encrypt_with(c.algorithm, 1, other, plain);
        EXPECT_EQ(to_hex(decrypt_with(c.algorithm, 1, key, cipher)), to_hex(plain));
        EXPECT_EQ(to_hex(encrypt_with(c.algorithm, 0, Bytes(), plain)), to_hex(cipher)) << "decryption setup";
    }

    const int32_t n = (int32_t)plain.size();
    Bytes work = plain;
    int32_t out_len = -1;
    ASSERT_EQ(VelnorBufferEncrypt(c.algorithm, 1, key.data(), (int32_t)key.size() * 8, work.data(), work.data(), n,
                                  &out_len),
              RESULT_OK);
    EXPECT_EQ(out_len, n);
    EXPECT_EQ(work, cipher);
    ASSERT_EQ(VelnorBufferDecrypt(c.algorithm, 1, key.data(), (int32_t)key.size() * 8, work.data(), work.data(), n),
              RESULT_OK);
    EXPECT_EQ(work, plain);
}

// initKey is a flag: every non-zero value sets up the key given, in both
// directions (Visual Basic passes -1 for True).
TEST_P(Contract, AnyNonZeroInitKeySetsUpTheKey)
{
    const CipherCase& c = GetParam();
    TestRandom rnd((uint64_t)c.algorithm + 300);
    const Bytes key = rnd.bytes(c.key_bytes);
    const Bytes other = rnd.bytes(c.key_bytes);
    const Bytes plain = rnd.bytes((size_t)(2 * c.block + (c.block == 1 ? 5 : 0)));
    const Bytes cipher = encrypt_with(c.algorithm, 1, key, plain);
    const Bytes deciphered = decrypt_with(c.algorithm, 1, key, plain);
    for (int32_t initKey : {-1, 2, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(initKey);
        encrypt_with(c.algorithm, 1, other, plain);
        EXPECT_EQ(to_hex(encrypt_with(c.algorithm, initKey, key, plain)), to_hex(cipher));
        decrypt_with(c.algorithm, 1, other, plain);
        EXPECT_EQ(to_hex(decrypt_with(c.algorithm, initKey, key, plain)), to_hex(deciphered));
    }
}

INSTANTIATE_TEST_SUITE_P(Ciphers, Contract, testing::ValuesIn(ciphers),
                         [](const testing::TestParamInfo<CipherCase>& info) { return std::string(info.param.name); });

// Key lengths in bits: each cipher's accepted ones, and refused ones around
// them and at the edges of the type.
struct KeyLengthCase {
    const char* name;
    VelnorAlgorithm algorithm;
    std::vector<int32_t> accepted;
    std::vector<int32_t> refused;
};

std::vector<int32_t> multiples_of_8(int32_t from, int32_t to)
{
    std::vector<int32_t> bits;
    for (int32_t b = from; b <= to; b += 8) bits.push_back(b);
    return bits;
}

const KeyLengthCase key_lengths[] = {
    {"AES", ALG_AES, {128, 192, 256}, {8, 64, 100, 127, 129, 160, 224, 255, 257, 320, -128}},
    {"DES", ALG_DES, {64}, {8, 56, 63, 65, 72, 128, 192, -64}},
    {"TripleDES", ALG_TRIPLE_DES, {192}, {56, 64, 128, 168, 191, 193, 256, -192}},
    {"ARC4", ALG_ARC4, multiples_of_8(8, 1024), {7, 9, 12, 1025, 1032, 2048, -8}},
    {"CAST128", ALG_CAST128, multiples_of_8(40, 128), {8, 32, 39, 41, 127, 129, 136, 256, -8, -128}},
    {"Blowfish", ALG_BLOWFISH, multiples_of_8(32, 448), {8, 16, 24, 33, 36, 447, 456, 512, -8, -32, -448}},
    {"Twofish", ALG_TWOFISH, {128, 192, 256}, {8, 64, 127, 129, 160, 200, 255, 257, 320, 512, -128}},
};

void PrintTo(const KeyLengthCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyLengths : public testing::TestWithParam<KeyLengthCase> {};

// Every accepted length sets up a key. A refused one answers 4 in both
// directions, writes nothing, and leaves the last key in force: the split
// call continues exactly where the first part stopped (for ARC4, at its
// keystream position).
TEST_P(KeyLengths, RefusedLengthsWriteNothingAndKeepTheKey)
{
    const KeyLengthCase& k = GetParam();
    uint8_t long_key[256];
    for (size_t i = 0; i < sizeof long_key; ++i) long_key[i] = (uint8_t)(i * 37 + 1);
    const Bytes plain = TestRandom((uint64_t)k.algorithm + 400).bytes(32);
    for (int32_t bits : k.accepted) {
        uint8_t out[32];
        int32_t n = 0;
        EXPECT_EQ(VelnorBufferEncrypt(k.algorithm, 1, long_key, bits, plain.data(), out, 32, &n), RESULT_OK) << bits;
        EXPECT_EQ(VelnorBufferDecrypt(k.algorithm, 1, long_key, bits, plain.data(), out, 32), RESULT_OK) << bits;
    }

    const Bytes key(long_key, long_key + k.accepted.front() / 8);
    const Bytes whole = encrypt_with(k.algorithm, 1, key, plain);
    const Bytes first = encrypt_with(k.algorithm, 1, key, Bytes(plain.begin(), plain.begin() + 16));
    std::vector<int32_t> refused = k.refused;
    refused.insert(refused.end(), {INT32_MAX, INT32_MIN});
    for (int32_t bits : refused) {
        uint8_t out[32];
        std::memset(out, 0xA5, sizeof out);
        int32_t n = 99;
        EXPECT_EQ(VelnorBufferEncrypt(k.algorithm, 1, long_key, bits, plain.data(), out, 32, &n),
                  RESULT_INVALID_KEYSIZE)
            << bits;
        EXPECT_EQ(VelnorBufferDecrypt(k.algorithm, 1, long_key, bits, plain.data(), out, 32), RESULT_INVALID_KEYSIZE)
            << bits;
        EXPECT_EQ(n, 99) << bits;
        for (uint8_t b : out) ASSERT_EQ(b, 0xA5) << bits;
    }
    const Bytes rest = encrypt_with(k.algorithm, 0, Bytes(), Bytes(plain.begin() + 16, plain.end()));
    EXPECT_EQ(to_hex(first) + to_hex(rest), to_hex(whole));
    if (k.algorithm != ALG_ARC4)
        EXPECT_EQ(to_hex(decrypt_with(k.algorithm, 0, Bytes(), whole)), to_hex(plain));
}

INSTANTIATE_TEST_SUITE_P(Ciphers, KeyLengths, testing::ValuesIn(key_lengths),
                         [](const testing::TestParamInfo<KeyLengthCase>& info) { return std::string(info.param.name); });

// The ECB loops at lengths next to INT32_MAX, with a block function that
// records where it was sent and touches no memory. The buffers are addresses
// only; nothing is read or written through them.
struct Visits {
    static int64_t count;
    static int64_t misplaced;  // output block not at the input block's offset
    static int64_t first;
    static int64_t last;
    static void reset()
    {
        count = 0;
        misplaced = 0;
        first = -1;
        last = -1;
    }
    static void record(const uint8_t* in, uint8_t* out);
};
int64_t Visits::count;
int64_t Visits::misplaced;
int64_t Visits::first;
int64_t Visits::last;

// Fake addresses far apart: the input at 64 GiB, the output 8 GiB further on.
const uintptr_t input_address = (uintptr_t)1 << 36;
const uintptr_t output_address = input_address + ((uintptr_t)1 << 33);

const uint8_t* fake_input()
{
    return reinterpret_cast<const uint8_t*>(input_address);
}
uint8_t* fake_output()
{
    return reinterpret_cast<uint8_t*>(output_address);
}

void Visits::record(const uint8_t* in, uint8_t* out)
{
    const int64_t offset = (int64_t)((uintptr_t)in - input_address);
    if ((int64_t)((uintptr_t)out - output_address) != offset) ++misplaced;
    if (first < 0) first = offset;
    last = offset;
    ++count;
}

TEST(BlockLoops, DecryptionRunsExactlyTheWholeBlocksUpToTheLargestLengths)
{
    static_assert(sizeof(uintptr_t) == 8, "the fake addresses need a 64-bit address space");
    for (int32_t block : {8, 16}) {
        for (int32_t length : {INT32_MAX - INT32_MAX % block, INT32_MAX - INT32_MAX % block - block, block, 2 * block}) {
            SCOPED_TRACE(testing::Message() << "block " << block << " length " << length);
            Visits::reset();
            block_decrypt_buffer(Visits::record, block, fake_input(), fake_output(), length);
            EXPECT_EQ(Visits::count, length / block);
            EXPECT_EQ(Visits::misplaced, 0);
            EXPECT_EQ(Visits::first, 0);
            EXPECT_EQ(Visits::last, (int64_t)length - block);
        }
    }
}

TEST(BlockLoops, EncryptionOfWholeBlocksUpToTheLargestLengths)
{
    for (int32_t block : {8, 16}) {
        const int32_t largest = INT32_MAX - INT32_MAX % block;
        SCOPED_TRACE(block);
        Visits::reset();
        int32_t out_len = -1;
        block_encrypt_buffer(Visits::record, block, fake_input(), fake_output(), largest, &out_len);
        EXPECT_EQ(Visits::count, largest / block);
        EXPECT_EQ(Visits::misplaced, 0);
        EXPECT_EQ(Visits::last, (int64_t)largest - block);
        EXPECT_EQ(out_len, largest);

        // A length whose rounding does not fit: nothing runs, nothing is stored.
        for (int32_t length : {INT32_MAX, largest + 1, -1}) {
            Visits::reset();
            out_len = -7;
            block_encrypt_buffer(Visits::record, block, fake_input(), fake_output(), length, &out_len);
            EXPECT_EQ(Visits::count, 0) << length;
            EXPECT_EQ(out_len, -7) << length;
        }
    }
}

TEST(BlockLoops, RoundedLengthAtTheEdgesOfItsType)
{
    const struct {
        int32_t length;
        int32_t block;
        bool fits;
        int32_t rounded;
    } cases[] = {
        {0, 16, true, 0},
        {1, 16, true, 16},
        {17, 16, true, 32},
        {0x7FFFFFE1, 16, true, 0x7FFFFFF0},
        {0x7FFFFFF0, 16, true, 0x7FFFFFF0},
        {0x7FFFFFF1, 16, false, 0},
        {INT32_MAX, 16, false, 0},
        {0x7FFFFFF1, 8, true, 0x7FFFFFF8},
        {0x7FFFFFF8, 8, true, 0x7FFFFFF8},
        {0x7FFFFFF9, 8, false, 0},
        {INT32_MAX, 8, false, 0},
        {INT32_MAX, 1, true, INT32_MAX},
        {-1, 16, false, 0},
        {INT32_MIN, 8, false, 0},
    };
    for (const auto& c : cases) {
        int32_t rounded = -5;
        EXPECT_EQ(block_rounded_length(c.length, c.block, &rounded), c.fits) << c.length << " / " << c.block;
        EXPECT_EQ(rounded, c.fits ? c.rounded : -5) << c.length << " / " << c.block;
    }
}

// Through the export: an encryption length whose rounding does not fit is
// refused before anything is read, written or keyed. The buffers are small:
// the refusal must come before the length is trusted.
TEST(BufferCalls, LengthsThatCannotBeRoundedAreRefusedBeforeAnything)
{
    for (const CipherCase& c : ciphers) {
        if (c.block == 1) continue;
        SCOPED_TRACE(c.name);
        const Bytes key = TestRandom((uint64_t)c.algorithm).bytes(c.key_bytes);
        const Bytes other = TestRandom((uint64_t)c.algorithm + 50).bytes(c.key_bytes);
        const Bytes plain = TestRandom(9).bytes(16);
        const Bytes expected = encrypt_with(c.algorithm, 1, key, plain);

        const int32_t largest = INT32_MAX - INT32_MAX % c.block;
        for (int32_t length : {INT32_MAX, largest + 1, INT32_MAX - 1}) {
            uint8_t input[16] = {0};
            uint8_t output[16];
            std::memset(output, 0xA5, sizeof output);
            int32_t out_len = 77;
            EXPECT_EQ(VelnorBufferEncrypt(c.algorithm, 1, other.data(), (int32_t)other.size() * 8, input, output, length,
                                          &out_len),
                      RESULT_INVALID_PARAMETERS)
                << length;
            EXPECT_EQ(VelnorBufferEncrypt(c.algorithm, 0, nullptr, 0, input, output, length, &out_len),
                      RESULT_INVALID_PARAMETERS)
                << length;
            EXPECT_EQ(out_len, 77);
            for (uint8_t b : output) ASSERT_EQ(b, 0xA5);
        }
        // The refused key setup did not happen: the earlier key still serves.
        EXPECT_EQ(to_hex(encrypt_with(c.algorithm, 0, Bytes(), plain)), to_hex(expected));
    }
}

}  // namespace
