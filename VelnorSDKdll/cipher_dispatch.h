// The seam between the drivers and the seven cipher modules.
#ifndef VELNOR_CIPHER_DISPATCH_H
#define VELNOR_CIPHER_DISPATCH_H

#include <cstdint>

#include "VelnorSDK.h"

// The operations every cipher module offers. block_size is 1 for the stream cipher.
struct CipherOps {
    VelnorResult (*setup_encrypt_key)(const uint8_t* key, int32_t keyBits);
    VelnorResult (*setup_decrypt_key)(const uint8_t* key, int32_t keyBits);
    void (*encrypt_buffer)(const uint8_t* input, uint8_t* output, int32_t length, int32_t* outputLength);
    void (*decrypt_buffer)(const uint8_t* input, uint8_t* output, int32_t length);
    int32_t block_size;
};

// One operation set per cipher identifier 0 to 6, defined by each module.
extern const CipherOps aes_ops;
extern const CipherOps des_ops;
extern const CipherOps tdes_ops;
extern const CipherOps arc4_ops;
extern const CipherOps cast128_ops;
extern const CipherOps blowfish_ops;
extern const CipherOps twofish_ops;

// The operation set of a cipher identifier, or null when it names no cipher.
const CipherOps* cipher_ops(VelnorAlgorithm algorithm);

// True once a key setup of this cipher has succeeded since the library was loaded.
bool cipher_has_key(VelnorAlgorithm algorithm);

VelnorResult setup_encrypt_key_dispatch(VelnorAlgorithm algorithm, const uint8_t* key, int32_t keyBits);
VelnorResult setup_decrypt_key_dispatch(VelnorAlgorithm algorithm, const uint8_t* key, int32_t keyBits);
void encrypt_buffer_dispatch(VelnorAlgorithm algorithm, const uint8_t* input, uint8_t* output, int32_t length,
                             int32_t* outputLength);
void decrypt_buffer_dispatch(VelnorAlgorithm algorithm, const uint8_t* input, uint8_t* output, int32_t length);

// The block-buffer contract in ECB mode: every block cipher's buffer operations
// are these two loops around its one-block function.
typedef void (*BlockFunction)(const uint8_t* in, uint8_t* out);

// length rounded up to whole blocks of block_size bytes, in *rounded; false,
// with nothing stored, when length is negative or the rounded count does not
// fit in 32 bits.
bool block_rounded_length(int32_t length, int32_t block_size, int32_t* rounded);

// Encrypts length bytes; a last partial block is zero-filled. Writes length
// rounded up to block_size bytes and stores that count in *outputLength. A
// length that block_rounded_length refuses writes nothing.
void block_encrypt_buffer(BlockFunction encrypt_block, int32_t block_size, const uint8_t* input, uint8_t* output,
                          int32_t length, int32_t* outputLength);

// Decrypts length bytes, a whole number of blocks.
void block_decrypt_buffer(BlockFunction decrypt_block, int32_t block_size, const uint8_t* input, uint8_t* output,
                          int32_t length);

#endif
