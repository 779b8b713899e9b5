// ARC4 through the buffer calls: the common test vectors, key lengths, and the
// one keystream that every call continues until the next key setup.
#include <gtest/gtest.h>


#include "VelnorSDK.h"
#include "temp_dir.h"
#include "cipher_calls.h"
#include "test_support.h"

namespace {

struct Arc4Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// The three examples that circulate with ARC4 (Key/Plaintext, Wiki/pedia, Secret/Attack at dawn).
const Arc4Vector arc4_vectors[] = {
    {"Key", "Plaintext", "bbf316e8d940af0ad3"},
    {"Wiki", "pedia", "1021bf0420"},
    {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
};

Bytes encrypt(int32_t initKey, const Bytes& key, const Bytes& data)
{
    return encrypt_with(ALG_ARC4, initKey, key, data);
}

Bytes decrypt(int32_t initKey, const Bytes& key, const Bytes& data)
{
    return decrypt_with(ALG_ARC4, initKey, key, data);
}

Bytes slice(const Bytes& b, size_t from, size_t to)
{
    return Bytes(b.begin() + (ptrdiff_t)from, b.begin() + (ptrdiff_t)to);
}

TEST(Arc4, CommonVectorsBothDirections)
{
    for (const Arc4Vector& v : arc4_vectors) {
        Bytes key = from_text(v.key), plain = from_text(v.plain), cipher = from_hex(v.cipher);
        EXPECT_EQ(to_hex(encrypt(1, key, plain)), v.cipher) << v.key;
        EXPECT_EQ(decrypt(1, key, cipher), plain) << v.key;
    }
}

// The keystream carries over: split calls with initKey 0, in either direction,
// give the bytes of one call.
TEST(Arc4, KeystreamContinuesAcrossCalls)
{
    const Bytes key = from_text("Secret"), plain = from_text("Attack at dawn");
    const Bytes whole = from_hex(arc4_vectors[2].cipher);

    Bytes first = encrypt(1, key, slice(plain, 0, 3));
    Bytes second = encrypt(0, key, slice(plain, 3, 6));
    EXPECT_EQ(to_hex(first) + to_hex(second), to_hex(whole.data(), 6));

    // An encryption and then a decryption with initKey 0 run on one stream.
    first = encrypt(1, key, slice(plain, 0, 4));
    second = decrypt(0, key, slice(plain, 4, plain.size()));
    EXPECT_EQ(to_hex(first) + to_hex(second), arc4_vectors[2].cipher);

    // So continuing after an encryption does not give the plaintext back;
    // a fresh key setup does.
    Bytes cipher = encrypt(1, key, plain);
    EXPECT_NE(decrypt(0, key, cipher), plain);
    EXPECT_EQ(decrypt(1, key, cipher), plain);
}

TEST(Arc4, DecryptionKeySetupStartsTheSameStream)
{
    const Bytes key = from_text("Wiki"), plain = from_text("pedia");
    Bytes cipher = decrypt(1, key, plain);
    EXPECT_EQ(to_hex(cipher), arc4_vectors[1].cipher);
}

// Only keyBits / 8 key bytes count: a key one byte longer gives another stream.
TEST(Arc4, KeyBitsSayHowManyKeyBytesCount)
{
    Bytes key = TestRandom(5).bytes(128);
    Bytes plain = TestRandom(6).bytes(40);
    for (int32_t bits : {8, 16, 24, 1016}) {
        Bytes out(40), other(40);
        int32_t n;
        ASSERT_EQ(VelnorBufferEncrypt(ALG_ARC4, 1, key.data(), bits, plain.data(), out.data(), 40, &n), RESULT_OK);
        ASSERT_EQ(VelnorBufferEncrypt(ALG_ARC4, 1, key.data(), bits + 8, plain.data(), other.data(), 40, &n),
                  RESULT_OK);
        EXPECT_NE(out, other) << bits;
    }
}

// A file passes through in chunks on one keystream: the encrypted file is one
// buffer encryption of the whole content, exactly as long, and a buffer call
// with initKey 0 afterwards continues that stream.
TEST(Arc4, FileChunksContinueOneKeystream)
{
    TempDir dir;
    const Bytes key = TestRandom(9).bytes(16);
    const Bytes content = TestRandom(10).bytes(3000 + 40);
    const Bytes plain = slice(content, 0, 3000);
    write_file(dir.file("plain"), plain);
    ASSERT_EQ(VelnorFileEncrypt(ALG_ARC4, key.data(), 128, dir.file("plain").c_str(), dir.file("cipher").c_str()),
              RESULT_OK);
    Bytes from_file = read_file(dir.file("cipher"));
    Bytes tail = encrypt(0, key, slice(content, 3000, content.size()));

    Bytes whole = encrypt(1, key, content);
    EXPECT_EQ(from_file.size(), 3000u);
    EXPECT_EQ(to_hex(from_file), to_hex(whole.data(), 3000));
    EXPECT_EQ(to_hex(tail), to_hex(whole.data() + 3000, 40));

    ASSERT_EQ(VelnorFileDecrypt(ALG_ARC4, key.data(), 128, dir.file("cipher").c_str(), dir.file("back").c_str()),
              RESULT_OK);
    EXPECT_EQ(read_file(dir.file("back")), plain);
}

}  // namespace
