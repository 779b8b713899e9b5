// Bodies of VelnorFileEncrypt and VelnorFileDecrypt. A file is streamed through
// the cipher in chunks; the encrypted file is the bare ciphertext.
#include <cstdio>

#include "cipher_dispatch.h"
#include "drivers.h"
#include "file_streams.h"

namespace {

typedef VelnorResult (*KeySetup)(VelnorAlgorithm, const uint8_t*, int32_t);

VelnorResult file_cipher(VelnorAlgorithm algorithm, const uint8_t* key, int32_t keyBits, const char* inputPath,
                         const char* outputPath, bool decrypting)
{
    if (key == nullptr || keyBits == 0 || inputPath == nullptr || outputPath == nullptr)
        return RESULT_INVALID_PARAMETERS;
    const KeySetup setup = decrypting ? setup_decrypt_key_dispatch : setup_encrypt_key_dispatch;
    VelnorResult result = setup(algorithm, key, keyBits);
    if (result != RESULT_OK)
        return result;
    const int32_t block_size = cipher_ops(algorithm)->block_size;

    FILE* in = open_input_file(inputPath);
    if (in == nullptr)
        return RESULT_FILE_OPEN_ERROR;

    // Opening the output truncates it: refuse before that when it is the input
    // itself, or when a ciphertext to decrypt is not whole blocks.
    const FileIdentity input = stream_identity(in);
    if (input.known) {
        const FileIdentity output = path_identity(outputPath);
        if (output.known && output.volume == input.volume && output.index == input.index) {
            std::fclose(in);
            return RESULT_FILE_OPEN_ERROR;
        }
        if (decrypting && input.size % (uint64_t)block_size != 0) {
            std::fclose(in);
            return RESULT_FILE_READ_ERROR;
        }
    }

    FILE* out = std::fopen(outputPath, "wb");
    if (out == nullptr) {
        std::fclose(in);
        return RESULT_FILE_OPEN_ERROR;
    }

    while (!std::feof(in)) {
        const int32_t n = (int32_t)std::fread(file_in_buf, 1, FILE_CHUNK_SIZE, in);
        if (n == 0) {
            if (!std::feof(in))
                result = RESULT_FILE_READ_ERROR;
            break;
        }
        int32_t output_sz = n;
        if (decrypting) {
            // A stream whose size the system could not tell may still end in a partial block.
            if (n % block_size != 0) {
                result = RESULT_FILE_READ_ERROR;
                break;
            }
            decrypt_buffer_dispatch(algorithm, file_in_buf, file_out_buf, n);
        } else {
            encrypt_buffer_dispatch(algorithm, file_in_buf, file_out_buf, n, &output_sz);
        }
        if (std::fwrite(file_out_buf, 1, (size_t)output_sz, out) < (size_t)output_sz) {
            result = RESULT_FILE_WRITE_ERROR;
            break;
        }
    }
    std::fclose(in);
    if (std::fclose(out) != 0 && result == RESULT_OK)
        result = RESULT_FILE_WRITE_ERROR;
    return result;
}

}  // namespace

VelnorResult file_encrypt(VelnorAlgorithm algorithm, const uint8_t* key, int32_t keyBits, const char* inputPath,
                          const char* outputPath)
{
    return file_cipher(algorithm, key, keyBits, inputPath, outputPath, false);
}

VelnorResult file_decrypt(VelnorAlgorithm algorithm, const uint8_t* key, int32_t keyBits, const char* inputPath,
                          const char* outputPath)
{
    return file_cipher(algorithm, key, keyBits, inputPath, outputPath, true);
}
