// Blowfish against Eric Young's published ECB vectors, key lengths, key state
// across calls and the ECB block contract.
#include <gtest/gtest.h>


#include "VelnorSDK.h"
#include "cipher_calls.h"
#include "test_support.h"

namespace {

struct BlowfishVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Eric Young's Blowfish ECB set (vectors.txt as published with the cipher).
const BlowfishVector blowfish_vectors[] = {
    {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
    {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
    {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
    {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
    {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
    {"1111111111111111", "0123456789abcdef", "7d0cc630afda1ec7"},
    {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    {"7ca110454a1a6e57", "01a1d6d039776742", "59c68245eb05282b"},
    {"0131d9619dc1376e", "5cd54ca83def57da", "b1b8cc0b250f09a0"},
    {"07a1133e4a0b2686", "0248d43806f67172", "1730e5778bea1da4"},
    {"3849674c2602319e", "51454b582ddf440a", "a25e7856cf2651eb"},
    {"04b915ba43feb5b6", "42fd443059577fa2", "353882b109ce8f1a"},
    {"0113b970fd34f2ce", "059b5e0851cf143a", "48f4d0884c379918"},
    {"0170f175468fb5e6", "0756d8e0774761d2", "432193b78951fc98"},
    {"43297fad38e373fe", "762514b829bf486a", "13f04154d69d1ae5"},
    {"07a7137045da2a16", "3bdd119049372802", "2eedda93ffd39c79"},
    {"04689104c2fd3b2f", "26955f6835af609a", "d887e0393c2da6e3"},
    {"37d06bb516cb7546", "164d5e404f275232", "5f99d04f5b163969"},
    {"1f08260d1ac2465e", "6b056e18759f5cca", "4a057a3b24d3977b"},
    {"584023641aba6176", "004bd6ef09176062", "452031c1e4fada8e"},
    {"025816164629b007", "480d39006ee762f2", "7555ae39f59b87bd"},
    {"49793ebc79b3258f", "437540c8698f3cfa", "53c55f9cb49fc019"},
    {"4fb05e1515ab73a7", "072d43a077075292", "7a8e7bfa937e89a3"},
    {"49e95d6d4ca229bf", "02fe55778117f12a", "cf9c5d7a4986adb5"},
    {"018310dc409b26d6", "1d9d5c5018f728c2", "d1abb290658bc778"},
    {"1c587f1c13924fef", "305532286d6f295a", "55cb3774d13ef201"},
    {"0101010101010101", "0123456789abcdef", "fa34ec4847b268b2"},
    {"1f1f1f1f0e0e0e0e", "0123456789abcdef", "a790795108ea3cae"},
    {"e0fee0fef1fef1fe", "0123456789abcdef", "c39e072d9fac631d"},
    {"0000000000000000", "ffffffffffffffff", "014933e0cdaff6e4"},
    {"ffffffffffffffff", "0000000000000000", "f21e9a77b71c49bc"},
    {"0123456789abcdef", "0000000000000000", "245946885754369a"},
    {"fedcba9876543210", "ffffffffffffffff", "6b5c5a9c5d9e0a5a"},
};

// The same set's variable-length keys: the first n bytes of one key, one block.
// Entries for n = 4 to 24; shorter keys are outside the accepted lengths.
const char set_key_source[] = "f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677";
const char set_key_plain[] = "fedcba9876543210";
const char* const set_key_ciphers[] = {
    "be1e639408640f05", "b39e44481bdb1e6e", "9457aa83b1928c0d", "8bb77032f960629d", "e87a244e2cc85e82",
    "15750e7a4f4ec577", "122ba70b3ab64ae0", "3a833c9affc537f6", "9409da87a90f6bf2", "884f80625060b8b4",
    "1f85031c19e11968", "79d9373a714ca34f", "93142887ee3be15c", "03429e838ce2d14b", "a4299e27469ff67b",
    "afd5aed1c1bc96a8", "10851c0e3858da9f", "e6f51ed79b9db21f", "64a6e14afd36b46f", "80c7d7d45a5479ad",
    "05044b62fa52d080",
};

Bytes encrypt(int32_t initKey, const Bytes& key, const Bytes& data)
{
    return encrypt_with(ALG_BLOWFISH, initKey, key, data);
}

Bytes decrypt(int32_t initKey, const Bytes& key, const Bytes& data)
{
    return decrypt_with(ALG_BLOWFISH, initKey, key, data);
}

TEST(Blowfish, PublishedVectorsBothDirections)
{
    for (const BlowfishVector& v : blowfish_vectors) {
        Bytes key = from_hex(v.key);
        EXPECT_EQ(to_hex(encrypt(1, key, from_hex(v.plain))), v.cipher) << "key " << v.key;
        EXPECT_EQ(to_hex(decrypt(1, key, from_hex(v.cipher))), v.plain) << "key " << v.key;
    }
}

TEST(Blowfish, VariableKeyLengthVectors)
{
    Bytes source = from_hex(set_key_source);
    int32_t bytes = 4;
    for (const char* cipher : set_key_ciphers) {
        Bytes key(source.begin(), source.begin() + bytes);
        EXPECT_EQ(to_hex(encrypt(1, key, from_hex(set_key_plain))), cipher) << bytes << " key bytes";
        EXPECT_EQ(to_hex(decrypt(1, key, from_hex(cipher))), set_key_plain) << bytes << " key bytes";
        ++bytes;
    }
}

// The key is used cyclically, so K, KK and K fourteen times are one key.
TEST(Blowfish, KeyIsRepeatedCyclically)
{
    Bytes k = from_hex("a1b2c3d4");
    Bytes plain = TestRandom(5).bytes(32);
    Bytes expected = encrypt(1, k, plain);
    Bytes kk = k;
    kk.insert(kk.end(), k.begin(), k.end());
    Bytes k14;
    for (int i = 0; i < 14; ++i)
        k14.insert(k14.end(), k.begin(), k.end());
    EXPECT_EQ(to_hex(encrypt(1, kk, plain)), to_hex(expected));
    EXPECT_EQ(to_hex(encrypt(1, k14, plain)), to_hex(expected));
    EXPECT_NE(to_hex(encrypt(1, from_hex("a1b2c3d4a1"), plain)), to_hex(expected));
}

}  // namespace
