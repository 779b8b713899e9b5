// Whirlpool against the ISO/IEC 10118-3 examples and the NESSIE bit-string
// vectors; bit strings in pieces and the length counter.
#include <gtest/gtest.h>

#include <string>

#include "VelnorSDK.h"
#include "hash_calls.h"
#include "whirlpool.h"

namespace {

std::string final_digest(WhirlpoolContext* context)
{
    uint8_t digest[64];
    whirlpool_final(context, digest);
    return to_hex(digest, 64);
}

// Bits [first, first + count) of message as the add operation takes them: the
// last count bits of the returned bytes. The unused top bits of the first byte
// are set, since they must be ignored.
Bytes bit_piece(const Bytes& message, size_t first, size_t count)
{
    const size_t bytes = (count + 7) / 8;
    const size_t gap = bytes * 8 - count;
    Bytes out(bytes, 0);
    for (size_t k = 0; k < gap; ++k)
        out[0] |= (uint8_t)(0x80 >> k);
    for (size_t k = 0; k < count; ++k) {
        size_t from = first + k, to = gap + k;
        if (message[from / 8] & (0x80 >> (from % 8)))
            out[to / 8] |= (uint8_t)(0x80 >> (to % 8));
    }
    return out;
}

TEST(Whirlpool, IsoVectors)
{
    const struct {
        std::string message;
        const char* digest;
    } vectors[] = {
        {"", "19fa61d75522a4669b44e39c1d2e1726c530232130d407f89afee0964997f7a7"
             "3e83be698b288febcf88e3e03c4f0757ea8964e59b63d93708b138cc42a66eb3"},
        {"a", "8aca2602792aec6f11a67206531fb7d7f0dff59413145e6973c45001d0087b42"
              "d11bc645413aeff63a42391a39145a591a92200d560195e53b478584fdae231a"},
        {"abc", "4e2448a4c6f486bb16b6562c73b4020bf3043e3a731bce721ae1b303d97e6d4c"
                "7181eebdb6c57e277d0e34957114cbd6c797fc9d95d8b582d225292076d4eef5"},
        {"message digest", "378c84a4126e2dc6e56dcc7458377aac838d00032230f53ce1f5700c0ffb4d3b"
                           "8421557659ef55c106b4b52ac5a4aaa692ed920052838f3362e86dbd37a8903e"},
        {"abcdefghijklmnopqrstuvwxyz", "f1d754662636ffe92c82ebb9212a484a8d38631ead4238f5442ee13b8054e41b"
                                       "08bf2a9251c30b6a0b8aae86177ab4a6f68f673e7207865d5d9819a3dba4eb3b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "dc37e008cf9ee69bf11f00ed9aba26901dd7c28cdec066cc6af42e40f82f3a1e"
         "08eba26629129d8fb7cb57211b9281a65517cc879d7b962142c65f5a7af01467"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "466ef18babb0154d25b9d38a6414f5c08784372bccb204d6549c4afadb601429"
         "4d5bd8df2a6c44e538cd047b2681a51a2c60481e88c5a20b2c2a80cf3a9a083b"},
        {"abcdbcdecdefdefgefghfghighijhijk", "2a987ea40f917061f5d6f0a0e4644f488a7a5a52deee656207c562f988e95c69"
                                             "16bdc8031bc5be1b7b947639fe050b56939baaa0adff9ae6745b7b181c3be3fd"},
        {"The quick brown fox jumps over the lazy dog",
         "b97de512e91e3828b40d2b0fdce9ceb3c4a71f9bea8d88e75c4fa854df36725f"
         "d2b52eb6544edcacd6f8beddfea403cb55ae31f03ad62a5ef54e42ee82c3fb35"},
        {std::string(1000000, 'a'), "0c99005beb57eff50a7cf005560ddf5d29057fd86b20bfd62deca0f1ccea4af5"
                                    "1fc15490eddc47af32bb2b66c34ff9ad8c6008ad677f77126953b226e4ed8b01"},
    };
    for (const auto& v : vectors) {
        const Bytes m = from_text(v.message);
        EXPECT_EQ(digest_in_pieces(ALG_WHIRLPOOL, m), v.digest) << v.message.substr(0, 60);
        if (!m.empty())
            EXPECT_EQ(digest_one_call(ALG_WHIRLPOOL, m), v.digest) << v.message.substr(0, 60);
    }
}

// NESSIE set 2: messages of n zero bits. The 3-bit string is taken from the
// low bits of its byte, so the set top bits of 0xF8 are ignored.
TEST(Whirlpool, ThreeBitsThenEightBitsMatchTheNessieZeroBitVector)
{
    const char* three_zero_bits = "0c9ebae407f8a2d7ae322aeecbbe43844b159fdda69573e474f067f76f60686e"
                                  "bb345fca544a9411e12aef7b609a107809b84ca214bb91a1e9dcd03cffb1ee60";
    const char* eleven_zero_bits = "ecccdfe82664d5e24e83a76cda80d3cb84aba503395c0f5921ac97700a5ea1a5"
                                   "7aab43e9efe980695699c7e29d1fcab7536c0cae55e5fb814b76136cb005bdf9";
    const uint8_t top_bits_set = 0xF8, zero = 0;
    WhirlpoolContext context;
    whirlpool_init(&context);
    whirlpool_add_bits(&top_bits_set, 3, &context);
    EXPECT_EQ(context.fill_bits, 3);
    EXPECT_EQ(context.fill_pos, 0);
    WhirlpoolContext after_three = context;
    EXPECT_EQ(final_digest(&after_three), three_zero_bits);

    whirlpool_add_bits(&zero, 8, &context);
    EXPECT_EQ(context.fill_bits, 11);
    EXPECT_EQ(context.fill_pos, 1);
    EXPECT_EQ(context.bit_length[31], 11);
    EXPECT_EQ(final_digest(&context), eleven_zero_bits);
}

// 3 bits, 8 bits and 5 bits make the 2 bytes b8 7a: the bits land in place.
TEST(Whirlpool, ThreeEightAndFiveBitsEqualTheByteString)
{
    const uint8_t three = 0x05 | 0xF8, eight = 0xC3, five = 0x1A | 0xE0;  // 101, 11000011, 11010
    WhirlpoolContext bits, bytes;
    whirlpool_init(&bits);
    whirlpool_add_bits(&three, 3, &bits);
    whirlpool_add_bits(&eight, 8, &bits);
    EXPECT_EQ(bits.block[0], 0xB8);
    EXPECT_EQ(bits.block[1], 0x60);
    whirlpool_add_bits(&five, 5, &bits);
    EXPECT_EQ(bits.fill_bits, 16);
    EXPECT_EQ(bits.fill_pos, 2);

    const uint8_t string[2] = {0xB8, 0x7A};
    whirlpool_init(&bytes);
    whirlpool_add_bits(string, 16, &bytes);
    EXPECT_EQ(final_digest(&bits), final_digest(&bytes));
}

// A message cut into pieces of any bit length, across block borders, gives
// the digest of its bytes.
TEST(Whirlpool, BitPiecesEqualTheWholeMessage)
{
    TestRandom rnd(11);
    for (int round = 0; round < 200; ++round) {
        Bytes m = rnd.bytes(1 + rnd.below(200));
        const std::string expected = digest_in_pieces(ALG_WHIRLPOOL, m);
        WhirlpoolContext context;
        whirlpool_init(&context);
        const size_t total = m.size() * 8;
        for (size_t at = 0; at < total;) {
            size_t count = rnd.below(4) == 0 ? rnd.below(9) : rnd.below(600);
            if (count > total - at)
                count = total - at;
            Bytes piece = bit_piece(m, at, count);
            whirlpool_add_bits(piece.data(), (uint32_t)count, &context);
            at += count;
            ASSERT_EQ((size_t)context.fill_bits, at % 512);
            ASSERT_EQ(context.fill_pos, context.fill_bits / 8);
        }
        ASSERT_EQ(final_digest(&context), expected) << "round " << round;
    }
}

TEST(Whirlpool, LengthCounterCarriesAcrossBytes)
{
    WhirlpoolContext context;
    whirlpool_init(&context);
    for (int i = 24; i < 32; ++i)
        context.bit_length[i] = 0xFF;
    const uint8_t byte = 0;
    whirlpool_add_bits(&byte, 8, &context);
    EXPECT_EQ(context.bit_length[23], 1);
    EXPECT_EQ(context.bit_length[31], 7);
    for (int i = 24; i < 31; ++i)
        EXPECT_EQ(context.bit_length[i], 0) << i;
}

}  // namespace
