// File encryption and decryption: the file format, the failure rows and what
// the files look like afterwards, and the key state a file call leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "VelnorSDK.h"
#include "temp_dir.h"

namespace {

const Bytes aes_key = from_hex("2b7e151628aed2a6abf7158809cf4f3c");

Bytes buffer_encrypt(VelnorAlgorithm alg, const Bytes& key, const Bytes& plain)
{
    Bytes out(plain.size() + 16);
    int32_t n = 0;
    EXPECT_EQ(VelnorBufferEncrypt(alg, 1, key.data(), (int32_t)key.size() * 8, plain.data(), out.data(),
                                  (int32_t)plain.size(), &n),
              RESULT_OK);
    out.resize((size_t)n);
    return out;
}

TEST(FileFormat, CiphertextIsTheBufferEncryptionOfTheContent)
{
    TempDir dir;
    TestRandom rnd(11);
    for (size_t length : {0, 1, 15, 16, 1023, 1024, 1025, 3000}) {
        Bytes plain = rnd.bytes(length);
        write_file(dir.file("plain"), plain);
        ASSERT_EQ(VelnorFileEncrypt(ALG_AES, aes_key.data(), 128, dir.file("plain").c_str(),
                                    dir.file("cipher").c_str()),
                  RESULT_OK)
            << length;
        Bytes cipher = read_file(dir.file("cipher"));
        EXPECT_EQ(cipher.size(), (length + 15) / 16 * 16) << length;
        if (length > 0)
            EXPECT_EQ(cipher, buffer_encrypt(ALG_AES, aes_key, plain)) << length;

        ASSERT_EQ(VelnorFileDecrypt(ALG_AES, aes_key.data(), 128, dir.file("cipher").c_str(),
                                    dir.file("back").c_str()),
                  RESULT_OK)
            << length;
        Bytes padded = plain;
        padded.resize(cipher.size(), 0);
        EXPECT_EQ(read_file(dir.file("back")), padded) << length;
    }
}

TEST(FileFormat, OutputFileIsTruncatedFirst)
{
    TempDir dir;
    write_file(dir.file("plain"), from_text("short"));
    write_file(dir.file("cipher"), Bytes(5000, 0x77));
    ASSERT_EQ(VelnorFileEncrypt(ALG_AES, aes_key.data(), 128, dir.file("plain").c_str(), dir.file("cipher").c_str()),
              RESULT_OK);
    EXPECT_EQ(read_file(dir.file("cipher")).size(), 16u);
}

// Each failure row, with the files as they must look afterwards.
TEST(FileFailures, RefusedCallsLeaveTheFilesAlone)
{
    TempDir dir;
    const Bytes plain = from_text("the plaintext of the input file");
    const Bytes old_output = from_text("an existing output file");
    const std::string in = dir.file("in"), out = dir.file("out");
    const std::string missing = dir.file("missing");
    const std::string folder = dir.file("folder");
    std::filesystem::create_directory(folder);
    const std::string in_missing_dir = dir.file("no-such-dir/out");
    const uint8_t* key = aes_key.data();

    const struct {
        const char* what;
        bool decrypt;
        VelnorAlgorithm alg;
        const uint8_t* key;
        int32_t keyBits;
        const char* in;
        const char* out;
        VelnorResult result;
    } rows[] = {
        {"null key", false, ALG_AES, nullptr, 128, in.c_str(), out.c_str(), RESULT_INVALID_PARAMETERS},
        {"zero key length", true, ALG_AES, key, 0, in.c_str(), out.c_str(), RESULT_INVALID_PARAMETERS},
        {"null input path", false, ALG_AES, key, 128, nullptr, out.c_str(), RESULT_INVALID_PARAMETERS},
        {"null output path", true, ALG_AES, key, 128, in.c_str(), nullptr, RESULT_INVALID_PARAMETERS},
        {"hash identifier", false, ALG_MD5, key, 128, in.c_str(), out.c_str(), RESULT_INVALID_ALGORITHM},
        {"negative identifier", true, -1, key, 128, in.c_str(), out.c_str(), RESULT_INVALID_ALGORITHM},
        {"refused key", false, ALG_AES, key, 100, in.c_str(), out.c_str(), RESULT_INVALID_KEYSIZE},
        {"refused key", true, ALG_AES, key, 64, in.c_str(), out.c_str(), RESULT_INVALID_KEYSIZE},
        {"missing input", false, ALG_AES, key, 128, missing.c_str(), out.c_str(), RESULT_FILE_OPEN_ERROR},
        {"missing input", true, ALG_AES, key, 128, missing.c_str(), out.c_str(), RESULT_FILE_OPEN_ERROR},
        {"directory as input", false, ALG_AES, key, 128, folder.c_str(), out.c_str(), RESULT_FILE_OPEN_ERROR},
        {"directory as input", true, ALG_ARC4, key, 128, folder.c_str(), out.c_str(), RESULT_FILE_OPEN_ERROR},
        {"same file", false, ALG_AES, key, 128, in.c_str(), in.c_str(), RESULT_FILE_OPEN_ERROR},
        {"same file", true, ALG_AES, key, 128, in.c_str(), in.c_str(), RESULT_FILE_OPEN_ERROR},
        {"partial block to decrypt", true, ALG_AES, key, 128, in.c_str(), out.c_str(), RESULT_FILE_READ_ERROR},
    };
    for (const auto& row : rows) {
        write_file(in, plain);  // 31 bytes: not whole blocks
        write_file(out, old_output);
        auto call = row.decrypt ? VelnorFileDecrypt : VelnorFileEncrypt;
        EXPECT_EQ(call(row.alg, row.key, row.keyBits, row.in, row.out), row.result) << row.what;
        EXPECT_EQ(read_file(in), plain) << row.what;
        EXPECT_EQ(read_file(out), old_output) << row.what;
        EXPECT_FALSE(std::filesystem::exists(missing)) << row.what;
    }

    // An output that cannot be created: nothing is written, the input is kept.
    EXPECT_EQ(VelnorFileEncrypt(ALG_AES, key, 128, in.c_str(), in_missing_dir.c_str()), RESULT_FILE_OPEN_ERROR);
    EXPECT_EQ(read_file(in), plain);
    EXPECT_FALSE(std::filesystem::exists(dir.file("no-such-dir")));
}

// The same file reached by another name is still the same file.
TEST(FileFailures, SameFileThroughAnotherNameIsRefused)
{
    TempDir dir;
    const Bytes plain = TestRandom(5).bytes(100);
    write_file(dir.file("in"), plain);
    std::filesystem::create_hard_link(dir.file("in"), dir.file("link"));
    std::filesystem::create_directory(dir.file("sub"));
    const std::string roundabout = dir.file("sub/../in");
    for (const std::string& other : {dir.file("link"), roundabout}) {
        EXPECT_EQ(VelnorFileEncrypt(ALG_AES, aes_key.data(), 128, dir.file("in").c_str(), other.c_str()),
                  RESULT_FILE_OPEN_ERROR);
        EXPECT_EQ(read_file(dir.file("in")), plain);
    }
}

TEST(FileFailures, RefusedKeyKeepsThePreviousKey)
{
    TempDir dir;
    write_file(dir.file("in"), Bytes(16, 1));
    const Bytes block(16, 9);
    uint8_t before[16], after[16];
    int32_t n;
    ASSERT_EQ(VelnorBufferEncrypt(ALG_AES, 1, aes_key.data(), 128, block.data(), before, 16, &n), RESULT_OK);
    const uint8_t other_key[32] = {1};
    EXPECT_EQ(VelnorFileEncrypt(ALG_AES, other_key, 96, dir.file("in").c_str(), dir.file("out").c_str()),
              RESULT_INVALID_KEYSIZE);
    ASSERT_EQ(VelnorBufferEncrypt(ALG_AES, 0, nullptr, 0, block.data(), after, 16, &n), RESULT_OK);
    EXPECT_EQ(to_hex(after, 16), to_hex(before, 16));
}

TEST(FileKeyState, FileCallLeavesItsKeyForBufferCalls)
{
    TempDir dir;
    write_file(dir.file("in"), Bytes(40, 3));
    ASSERT_EQ(VelnorFileEncrypt(ALG_AES, aes_key.data(), 128, dir.file("in").c_str(), dir.file("out").c_str()),
              RESULT_OK);
    const Bytes block = from_hex("6bc1bee22e409f96e93d7e117393172a");
    uint8_t out[16];
    int32_t n;
    ASSERT_EQ(VelnorBufferEncrypt(ALG_AES, 0, nullptr, 0, block.data(), out, 16, &n), RESULT_OK);
    EXPECT_EQ(to_hex(out, 16), "3ad77bb40d7a3660a89ecaf32466ef97");  // SP 800-38A F.1.1

    // A file decryption sets the key up for buffer decryption too.
    const Bytes cipher = from_hex("3ad77bb40d7a3660a89ecaf32466ef97");
    write_file(dir.file("cipher"), Bytes(16, 0));
    ASSERT_EQ(VelnorFileDecrypt(ALG_AES, aes_key.data(), 128, dir.file("cipher").c_str(), dir.file("plain").c_str()),
              RESULT_OK);
    ASSERT_EQ(VelnorBufferDecrypt(ALG_AES, 0, nullptr, 0, cipher.data(), out, 16), RESULT_OK);
    EXPECT_EQ(to_hex(out, 16), to_hex(block));
}

TEST(FileFormat, EveryCipherRoundTripsAFile)
{
    TempDir dir;
    const struct {
        VelnorAlgorithm alg;
        size_t key_bytes;
        size_t block;
    } ciphers[] = {{ALG_AES, 32, 16},    {ALG_DES, 8, 8},      {ALG_TRIPLE_DES, 24, 8}, {ALG_ARC4, 16, 1},
                   {ALG_CAST128, 16, 8}, {ALG_BLOWFISH, 56, 8}, {ALG_TWOFISH, 24, 16}};
    TestRandom rnd(21);
    for (const auto& c : ciphers) {
        Bytes key = rnd.bytes(c.key_bytes);
        Bytes plain = rnd.bytes(2500);
        write_file(dir.file("plain"), plain);
        ASSERT_EQ(VelnorFileEncrypt(c.alg, key.data(), (int32_t)key.size() * 8, dir.file("plain").c_str(),
                                    dir.file("cipher").c_str()),
                  RESULT_OK)
            << c.alg;
        Bytes cipher = read_file(dir.file("cipher"));
        EXPECT_EQ(cipher, buffer_encrypt(c.alg, key, plain)) << c.alg;
        ASSERT_EQ(VelnorFileDecrypt(c.alg, key.data(), (int32_t)key.size() * 8, dir.file("cipher").c_str(),
                                    dir.file("back").c_str()),
                  RESULT_OK)
            << c.alg;
        Bytes padded = plain;
        padded.resize((plain.size() + c.block - 1) / c.block * c.block, 0);
        EXPECT_EQ(read_file(dir.file("back")), padded) << c.alg;
    }
}

}  // namespace
