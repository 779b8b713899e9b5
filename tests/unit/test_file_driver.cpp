// File encryption and decryption: the file format, the failure rows and what
// the files look like afterwards, and the key state a file call leaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "VelnorSDK.h"
#include "cipher_calls.h"
#include "temp_dir.h"

namespace {

// This 16-byte key is shared by most tests. With it, the block used in FileKeyState encrypts to
// the value checked there.
const Bytes aes_key = from_hex("2b3f4c92420bce57e3989dce43c2c7c5");

// This helper is the reference for file output. It makes one buffer call with initKey 1, so the
// key is set up fresh. The output gets one extra block of room and is then cut to the length the
// call reports in n.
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
    // The lengths cover empty input and both sides of one block and of 1024 bytes.
    for (size_t length : {0, 1, 15, 16, 1023, 1024, 1025, 3000}) {
        Bytes plain = rnd.bytes(length);
        write_file(dir.file("plain"), plain);
        ASSERT_EQ(VelnorFileEncrypt(ALG_AES, aes_key.data(), 128, dir.file("plain").c_str(),
                                    dir.file("cipher").c_str()),
                  RESULT_OK)
            << length;
        Bytes cipher = read_file(dir.file("cipher"));
        // Ciphertext is the content rounded up to whole 16-byte blocks: 1 byte gives 16, 1025
        // gives 1040, and an empty file stays empty.
        EXPECT_EQ(cipher.size(), (length + 15) / 16 * 16) << length;
        // Content is compared only when non-empty. The empty file is checked by its size alone.
        if (length > 0)
            EXPECT_EQ(cipher, buffer_encrypt(ALG_AES, aes_key, plain)) << length;

        ASSERT_EQ(VelnorFileDecrypt(ALG_AES, aes_key.data(), 128, dir.file("cipher").c_str(),
                                    dir.file("back").c_str()),
                  RESULT_OK)
            << length;
        // Decryption returns the content plus zero padding up to the block boundary, not the
        // original length. For example, 15 bytes come back as 16, the last being 0.
        Bytes padded = plain;
        padded.resize(cipher.size(), 0);
        EXPECT_EQ(read_file(dir.file("back")), padded) << length;
    }
}

// A leftover 5000-byte output must not survive: "short" (5 bytes) encrypts to a single 16-byte
// block and nothing else.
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
    // This path lies in a directory that does not exist, so the output cannot be created.
    const std::string in_missing_dir = dir.file("no-such-dir/out");
    const uint8_t* key = aes_key.data();

    // Each row gives the export, its arguments and the expected result. The input and the old
    // output are rewritten before every call.
    const struct {
        const char* what;
        bool decrypt;
        VelnorAlgorithm alg;
        const uint8_t* key;
        int32_t keyBits;
        const char* in;
        const char* out;
        VelnorResult result;
        // Rows that leave this out use all 31 bytes, which is a partial block for every block
        // cipher here.
        size_t in_bytes = 31;  // of plain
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
        // Whole 8-byte blocks, but not whole 16-byte ones.
        {"24 bytes to decrypt", true, ALG_AES, key, 128, in.c_str(), out.c_str(), RESULT_FILE_READ_ERROR, 24},
        {"24 bytes to decrypt", true, ALG_TWOFISH, key, 128, in.c_str(), out.c_str(), RESULT_FILE_READ_ERROR, 24},
    };
    for (const auto& row : rows) {
        const Bytes content(plain.begin(), plain.begin() + (long)row.in_bytes);
        write_file(in, content);
        write_file(out, old_output);
        // Both exports share one signature, so each row picks its function through a pointer.
        auto call = row.decrypt ? VelnorFileDecrypt : VelnorFileEncrypt;
        EXPECT_EQ(call(row.alg, row.key, row.keyBits, row.in, row.out), row.result) << row.what;
        // Every refusal leaves the input as written and the old output byte for byte. For the
        // partial-block rows, this means the size is judged before any output is written, unlike
        // the streams in FileStreams.
        EXPECT_EQ(read_file(in), content) << row.what;
        EXPECT_EQ(read_file(out), old_output) << row.what;
        // No row may create the missing input path as a side effect.
        EXPECT_FALSE(std::filesystem::exists(missing)) << row.what;
    }

    // An output that cannot be created: nothing is written, the input is kept.
    write_file(in, plain);
    EXPECT_EQ(VelnorFileEncrypt(ALG_AES, key, 128, in.c_str(), in_missing_dir.c_str()), RESULT_FILE_OPEN_ERROR);
    EXPECT_EQ(read_file(in), plain);
    // The failed call must not create the missing parent directory either.
    EXPECT_FALSE(std::filesystem::exists(dir.file("no-such-dir")));
}

// The same file reached by another name is still the same file.
TEST(FileFailures, SameFileThroughAnotherNameIsRefused)
{
    TempDir dir;
    const Bytes plain = TestRandom(5).bytes(100);
    write_file(dir.file("in"), plain);
    // A hard link and a path through sub/.. both reach the same file under different strings.
    // Comparing names would miss both cases, so the refusal has to depend on the file itself.
    std::filesystem::create_hard_link(dir.file("in"), dir.file("link"));
    std::filesystem::create_directory(dir.file("sub"));
    const std::string roundabout = dir.file("sub/../in");
    for (const std::string& other : {dir.file("link"), roundabout}) {
        EXPECT_EQ(VelnorFileEncrypt(ALG_AES, aes_key.data(), 128, dir.file("in").c_str(), other.c_str()),
                  RESULT_FILE_OPEN_ERROR);
        EXPECT_EQ(read_file(dir.file("in")), plain);
    }
}

// A refused key size leaves the key from the earlier buffer call in place, so a later initKey 0
// call still encrypts as before.
TEST(FileFailures, RefusedKeyKeepsThePreviousKey)
{
    TempDir dir;
    write_file(dir.file("in"), Bytes(16, 1));
    const Bytes block(16, 9);
    uint8_t before[16], after[16];
    int32_t n;
    ASSERT_EQ(VelnorBufferEncrypt(ALG_AES, 1, aes_key.data(), 128, block.data(), before, 16, &n), RESULT_OK);
    // Only the first byte is 1, the rest are zero, and 96 bits is a size AES refuses.
    const uint8_t other_key[32] = {1};
    EXPECT_EQ(VelnorFileEncrypt(ALG_AES, other_key, 96, dir.file("in").c_str(), dir.file("out").c_str()),
              RESULT_INVALID_KEYSIZE);
    // initKey 0, with a null key and 0 bits, reuses whatever key is already set up.
    ASSERT_EQ(VelnorBufferEncrypt(ALG_AES, 0, nullptr, 0, block.data(), after, 16, &n), RESULT_OK);
    EXPECT_EQ(to_hex(after, 16), to_hex(before, 16));
}

TEST(FileKeyState, FileCallLeavesItsKeyForBufferCalls)
{
    TempDir dir;
    write_file(dir.file("in"), Bytes(40, 3));
    // The file call sets aes_key up, and the initKey 0 buffer call that follows encrypts with it.
    ASSERT_EQ(VelnorFileEncrypt(ALG_AES, aes_key.data(), 128, dir.file("in").c_str(), dir.file("out").c_str()),
              RESULT_OK);
    const Bytes block = from_hex("6bc1bee22e409f96e93d7e117393172a");
    uint8_t out[16];
    int32_t n;
    ASSERT_EQ(VelnorBufferEncrypt(ALG_AES, 0, nullptr, 0, block.data(), out, 16, &n), RESULT_OK);
    EXPECT_EQ(to_hex(out, 16), "3ad77bb40d7a3660a89ecaf32466ef97");  // SP 800-38A F.1.1

    // A file decryption sets the key up for buffer decryption too.
    const Bytes cipher = from_hex("3ad77bb40d7a3660a89ecaf32466ef97");
    // The file content does not matter here. Only the key that the decryption leaves behind for
    // buffer decryption is checked.
    write_file(dir.file("cipher"), Bytes(16, 0));
    ASSERT_EQ(VelnorFileDecrypt(ALG_AES, aes_key.data(), 128, dir.file("cipher").c_str(), dir.file("plain").c_str()),
              RESULT_OK);
    ASSERT_EQ(VelnorBufferDecrypt(ALG_AES, 0, nullptr, 0, cipher.data(), out, 16), RESULT_OK);
    EXPECT_EQ(to_hex(out, 16), to_hex(block));
}

// The key is set up before any file is opened: a call that then fails on a
// file has still replaced the key for later initKey 0 calls, and restarted
// ARC4's keystream.
TEST(FileKeyState, FailedFileCallHasStillSetUpItsKey)
{
    TempDir dir;
    const std::string missing = dir.file("missing"), out = dir.file("out");
    const Bytes block = from_hex("6bc1bee22e409f96e93d7e117393172a");
    // Setting a different key first ensures the later result can only come from the key the failed
    // file call set up.
    encrypt_with(ALG_AES, 1, Bytes(16, 7), block);
    EXPECT_EQ(VelnorFileEncrypt(ALG_AES, aes_key.data(), 128, missing.c_str(), out.c_str()), RESULT_FILE_OPEN_ERROR);
    EXPECT_EQ(to_hex(encrypt_with(ALG_AES, 0, Bytes(), block)), "3ad77bb40d7a3660a89ecaf32466ef97");  // SP 800-38A F.1.1

    const Bytes key = from_text("Key");
    // This advances the ARC4 keystream by 3 bytes, so the expected value below proves the failed
    // decrypt restarted it from the start of key "Key" (24 bits).
    encrypt_with(ALG_ARC4, 1, key, from_text("Pla"));
    EXPECT_EQ(VelnorFileDecrypt(ALG_ARC4, key.data(), 24, missing.c_str(), out.c_str()), RESULT_FILE_OPEN_ERROR);
    EXPECT_EQ(to_hex(encrypt_with(ALG_ARC4, 0, Bytes(), from_text("Plaintext"))), "bbf316e8d940af0ad3");
}

// Each cipher gets a key length it accepts. The file output must equal the buffer output, and
// decryption must give the content zero-padded to that cipher's block.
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
        // 2500 rounds to 2512 for 16-byte blocks and 2504 for 8-byte blocks, and stays 2500 for
        // ARC4, whose block is 1.
        padded.resize((plain.size() + c.block - 1) / c.block * c.block, 0);
        EXPECT_EQ(read_file(dir.file("back")), padded) << c.alg;
    }
}

// A file that opens but cannot be read (the first read of /proc/self/mem, at
// offset 0, fails) is a read error in both directions, for every cipher.
TEST(FileFailures, ReadErrorsAreReported)
{
    const char unreadable[] = "/proc/self/mem";
    // The probe checks the premise on this system. If the open fails or the read succeeds, the
    // test stops instead of reporting a misleading result.
    FILE* probe = std::fopen(unreadable, "rb");
    ASSERT_NE(probe, nullptr);
    char byte;
    ASSERT_EQ(std::fread(&byte, 1, 1, probe), 0u);
    ASSERT_TRUE(std::ferror(probe));
    std::fclose(probe);

    TempDir dir;
    const std::string out = dir.file("out");
    const struct {
        VelnorAlgorithm alg;
        int32_t keyBits;
    } ciphers[] = {{ALG_AES, 128}, {ALG_DES, 64}, {ALG_ARC4, 128}};
    for (const auto& c : ciphers) {
        EXPECT_EQ(VelnorFileEncrypt(c.alg, aes_key.data(), c.keyBits, unreadable, out.c_str()), RESULT_FILE_READ_ERROR)
            << c.alg;
        EXPECT_EQ(VelnorFileDecrypt(c.alg, aes_key.data(), c.keyBits, unreadable, out.c_str()), RESULT_FILE_READ_ERROR)
            << c.alg;
    }
}

// Feeds bytes into a FIFO from a thread of its own, as a pipe's writer would.
// The writer waits for a reader at most a few seconds, so a call that never
// opens the FIFO fails the test instead of hanging it.
struct FifoFeed {
    std::thread writer;
    FifoFeed(const std::string& path, const Bytes& content)
    {
        // A failed mkfifo is only recorded, and the writer thread is started regardless.
        if (mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << path;
        writer = std::thread([path, content] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            int fd;
            // A non-blocking write-only open of a FIFO fails while no reader has it open. The loop
            // therefore polls every 5 ms until the call under test opens it or the deadline
            // passes.
            while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (fd < 0) return;
            // With a reader present, blocking mode is restored, so write waits for the reader to
            // drain the pipe instead of failing when it is full.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            size_t done = 0;
            while (done < content.size()) {
                const ssize_t n = write(fd, content.data() + done, content.size() - done);
                // A failed write, for example after the reader has closed early, ends the feed and
                // drops the remaining bytes.
                if (n <= 0) break;
                done += (size_t)n;
            }
            // Closing the write end gives the reader end of file.
            close(fd);
        });
    }
    // A joinable std::thread must be joined before destruction, and joining here also means the
    // writer has finished before the test checks results.
    ~FifoFeed() { writer.join(); }
};

// The size of a stream is not known before it is read, so a partial block is
// found while reading: 7, with the output written up to that point left in
// place. Streams of whole blocks, and any stream for ARC4, decrypt as files do.
TEST(FileStreams, PipeInputIsCheckedAsItIsRead)
{
    // For 1024 + 31 bytes, the partial block is met only at the end, after 1024 bytes are already
    // decrypted and written. 1024 + 48 is whole 16-byte blocks and succeeds. 24 bytes is whole
    // blocks for DES but not for Twofish.
    const struct {
        VelnorAlgorithm alg;
        size_t key_bytes;
        size_t length;
        VelnorResult result;
        size_t decrypted;  // bytes of output
    } rows[] = {
        {ALG_AES, 16, 31, RESULT_FILE_READ_ERROR, 0},
        {ALG_TWOFISH, 16, 24, RESULT_FILE_READ_ERROR, 0},
        {ALG_AES, 16, 1024 + 31, RESULT_FILE_READ_ERROR, 1024},
        {ALG_AES, 16, 1024 + 48, RESULT_OK, 1024 + 48},
        {ALG_DES, 8, 24, RESULT_OK, 24},
        {ALG_ARC4, 5, 31, RESULT_OK, 31},
    };
    TestRandom rnd(31);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "cipher " << row.alg << ", " << row.length << " bytes");
        TempDir dir;
        const Bytes key = rnd.bytes(row.key_bytes);
        const Bytes content = rnd.bytes(row.length);
        const std::string out = dir.file("out");
        // The old text shows that the output is truncated: a stream failing on its first block
        // leaves an empty file, not the old content.
        write_file(out, from_text("an existing output file"));
        VelnorResult result;
        {
            // This scope closes before the checks, so the writer has been joined and has written
            // everything it could.
            FifoFeed feed(dir.file("pipe"), content);
            result = VelnorFileDecrypt(row.alg, key.data(), (int32_t)key.size() * 8, dir.file("pipe").c_str(),
                                       out.c_str());
        }
        EXPECT_EQ(result, row.result);
        const Bytes part(content.begin(), content.begin() + (long)row.decrypted);
        // The expected output is the decryption of just the bytes before the failure point. A
        // count of zero means an empty file.
        EXPECT_EQ(to_hex(read_file(out)), row.decrypted ? to_hex(decrypt_with(row.alg, 1, key, part)) : "");
    }
}

}  // namespace
