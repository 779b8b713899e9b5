// Bodies of VelnorBufferEncrypt and VelnorBufferDecrypt.
#include "cipher_dispatch.h"
#include "drivers.h"

namespace {

// Argument checks shared by both directions. A negative length, a decryption
// length that is not whole blocks and an encryption length whose rounding up
// to whole blocks does not fit in 32 bits are refused before anything is
// touched, so no call can run past the caller's buffers or report a wrong length.
VelnorResult check_buffer_call(VelnorAlgorithm algorithm, int32_t initKey, const uint8_t* key, int32_t keyBits,
                               const uint8_t* input, const uint8_t* output, int32_t length, bool decrypting)
{
    if (initKey != 0 && (key == nullptr || keyBits == 0))
        return RESULT_INVALID_PARAMETERS;
    if (input == nullptr || output == nullptr || length <= 0)
        return RESULT_INVALID_PARAMETERS;
    const CipherOps* ops = cipher_ops(algorithm);
    if (ops == nullptr)
        return RESULT_INVALID_ALGORITHM;
    if (decrypting && length % ops->block_size != 0)
        return RESULT_INVALID_PARAMETERS;
    int32_t rounded;
    if (!decrypting && !block_rounded_length(length, ops->block_size, &rounded))
        return RESULT_INVALID_PARAMETERS;
    if (initKey == 0 && !cipher_has_key(algorithm))
        return RESULT_ERROR;
    return RESULT_OK;
}

}  // namespace

VelnorResult buffer_encrypt(VelnorAlgorithm algorithm, int32_t initKey, const uint8_t* key, int32_t keyBits,
                            const uint8_t* input, uint8_t* output, int32_t length, int32_t* outputLength)
{
    if (outputLength == nullptr)
        return RESULT_INVALID_PARAMETERS;
    VelnorResult result = check_buffer_call(algorithm, initKey, key, keyBits, input, output, length, false);
    if (result != RESULT_OK)
        return result;
    if (initKey != 0) {
        result = setup_encrypt_key_dispatch(algorithm, key, keyBits);
        if (result != RESULT_OK)
            return result;
    }
    encrypt_buffer_dispatch(algorithm, input, output, length, outputLength);
    return RESULT_OK;
}

VelnorResult buffer_decrypt(VelnorAlgorithm algorithm, int32_t initKey, const uint8_t* key, int32_t keyBits,
                            const uint8_t* input, uint8_t* output, int32_t length)
{
    VelnorResult result = check_buffer_call(algorithm, initKey, key, keyBits, input, output, length, true);
    if (result != RESULT_OK)
        return result;
    if (initKey != 0) {
        result = setup_decrypt_key_dispatch(algorithm, key, keyBits);
        if (result != RESULT_OK)
            return result;
    }
    decrypt_buffer_dispatch(algorithm, input, output, length);
    return RESULT_OK;
}
