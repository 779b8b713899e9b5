// Selection of a cipher module by its identifier, and the ECB block-buffer loops.
#include "cipher_dispatch.h"

#include <cstdint>
#include <cstring>

namespace {

const CipherOps* const cipher_table[7] = {
    &aes_ops, &des_ops, &tdes_ops, &arc4_ops, &cast128_ops, &blowfish_ops, &twofish_ops,
};

// Which ciphers have had a key set up since load. A cipher's record is all zero
// before that, and running on it would hand back data that no key produced.
bool cipher_keyed[7];

}  // namespace

const CipherOps* cipher_ops(VelnorAlgorithm algorithm)
{
    // Compared unsigned, so a negative identifier is out of range too.
    if ((uint32_t)algorithm >= 7)
        return nullptr;
    return cipher_table[algorithm];
}

bool cipher_has_key(VelnorAlgorithm algorithm)
{
    return cipher_ops(algorithm) != nullptr && cipher_keyed[algorithm];
}

namespace {

VelnorResult setup_key(VelnorAlgorithm algorithm, const uint8_t* key, int32_t keyBits, bool decrypting)
{
    const CipherOps* ops = cipher_ops(algorithm);
    if (ops == nullptr)
        return RESULT_INVALID_ALGORITHM;
    VelnorResult result = decrypting ? ops->setup_decrypt_key(key, keyBits) : ops->setup_encrypt_key(key, keyBits);
    if (result == RESULT_OK)
        cipher_keyed[algorithm] = true;
    return result;
}

}  // namespace

VelnorResult setup_encrypt_key_dispatch(VelnorAlgorithm algorithm, const uint8_t* key, int32_t keyBits)
{
    return setup_key(algorithm, key, keyBits, false);
}

VelnorResult setup_decrypt_key_dispatch(VelnorAlgorithm algorithm, const uint8_t* key, int32_t keyBits)
{
    return setup_key(algorithm, key, keyBits, true);
}

void encrypt_buffer_dispatch(VelnorAlgorithm algorithm, const uint8_t* input, uint8_t* output, int32_t length,
                             int32_t* outputLength)
{
    // The stream cipher leaves this count as it is; block ciphers replace it
    // with the rounded length.
    *outputLength = length;
    cipher_table[algorithm]->encrypt_buffer(input, output, length, outputLength);
}

void decrypt_buffer_dispatch(VelnorAlgorithm algorithm, const uint8_t* input, uint8_t* output, int32_t length)
{
    cipher_table[algorithm]->decrypt_buffer(input, output, length);
}

bool block_rounded_length(int32_t length, int32_t block_size, int32_t* rounded)
{
    if (length < 0 || block_size <= 0)
        return false;
    const int32_t whole = length / block_size;
    const int32_t tail = length % block_size;
    if (tail == 0) {
        *rounded = length;
        return true;
    }
    // One more block than the whole ones: that must still be a 32-bit count.
    if (whole >= INT32_MAX / block_size)
        return false;
    *rounded = (whole + 1) * block_size;
    return true;
}

void block_encrypt_buffer(BlockFunction encrypt_block, int32_t block_size, const uint8_t* input, uint8_t* output,
                          int32_t length, int32_t* outputLength)
{
    int32_t rounded;
    if (!block_rounded_length(length, block_size, &rounded))
        return;
    uint8_t ibf[16];
    std::memset(ibf, 0, sizeof ibf);
    // The count still to do goes down, and the position never passes the
    // whole blocks done: no sum can wrap, even for lengths next to INT32_MAX.
    int32_t position = 0;
    int32_t remaining = length;
    for (; remaining >= block_size; remaining -= block_size, position += block_size)
        encrypt_block(input + position, output + position);
    if (remaining > 0) {
        std::memcpy(ibf, input + position, (size_t)remaining);
        encrypt_block(ibf, output + position);
    }
    *outputLength = rounded;
}

void block_decrypt_buffer(BlockFunction decrypt_block, int32_t block_size, const uint8_t* input, uint8_t* output,
                          int32_t length)
{
    int32_t position = 0;
    for (int32_t remaining = length; remaining >= block_size; remaining -= block_size, position += block_size)
        decrypt_block(input + position, output + position);
}
