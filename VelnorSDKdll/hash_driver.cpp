// Bodies of the five hash exports. Each hash has one context for the process;
// a message is open from its init until its final.
#include <cstdio>

#include "drivers.h"
#include "file_streams.h"
#include "hash_dispatch.h"

namespace {

const HashOps* const hash_table[5] = {&sha1_ops, &md5_ops, &sha256_ops, &sha512_ops, &whirlpool_ops};

// Whether each hash has a message open. An update or final without one would
// run on a wiped or never-initialised context and give a value that is no digest.
bool hash_open[5];

const HashOps* hash_ops(VelnorAlgorithm algorithm)
{
    const uint32_t index = (uint32_t)algorithm - 7u;
    if (index >= 5)
        return nullptr;
    return hash_table[index];
}

bool& message_open(VelnorAlgorithm algorithm)
{
    return hash_open[(uint32_t)algorithm - 7u];
}

// The checks shared by update and final once the arguments are good: the
// identifier, then an open message.
VelnorResult open_message(VelnorAlgorithm algorithm, const HashOps** ops)
{
    *ops = hash_ops(algorithm);
    if (*ops == nullptr)
        return RESULT_INVALID_ALGORITHM;
    return message_open(algorithm) ? RESULT_OK : RESULT_ERROR;
}

}  // namespace

VelnorResult hash_init_dispatch(VelnorAlgorithm algorithm)
{
    const HashOps* ops = hash_ops(algorithm);
    if (ops == nullptr)
        return RESULT_INVALID_ALGORITHM;
    ops->init();
    message_open(algorithm) = true;
    return RESULT_OK;
}

VelnorResult hash_update_dispatch(VelnorAlgorithm algorithm, const uint8_t* data, int32_t length)
{
    if (data == nullptr || length <= 0)
        return RESULT_INVALID_PARAMETERS;
    const HashOps* ops;
    VelnorResult result = open_message(algorithm, &ops);
    if (result != RESULT_OK)
        return result;
    return ops->update(data, (uint32_t)length) == 0 ? RESULT_OK : RESULT_ERROR;
}

VelnorResult hash_final_dispatch(VelnorAlgorithm algorithm, uint8_t* digest, int32_t* digestLength)
{
    if (digest == nullptr || digestLength == nullptr)
        return RESULT_INVALID_PARAMETERS;
    const HashOps* ops;
    VelnorResult result = open_message(algorithm, &ops);
    if (result != RESULT_OK)
        return result;
    message_open(algorithm) = false;
    if (ops->final(digest) != 0)
        return RESULT_ERROR;
    *digestLength = ops->digest_size;
    return RESULT_OK;
}

VelnorResult hash_full_buffer(VelnorAlgorithm algorithm, const uint8_t* data, int32_t length, uint8_t* digest,
                              int32_t* digestLength)
{
    if (data == nullptr || length <= 0 || digest == nullptr || digestLength == nullptr)
        return RESULT_INVALID_PARAMETERS;
    VelnorResult result = hash_init_dispatch(algorithm);
    if (result != RESULT_OK)
        return result;
    result = hash_update_dispatch(algorithm, data, length);
    if (result != RESULT_OK) {
        message_open(algorithm) = false;
        return result;
    }
    return hash_final_dispatch(algorithm, digest, digestLength);
}

VelnorResult hash_file(VelnorAlgorithm algorithm, const char* inputPath, uint8_t* digest, int32_t* digestLength)
{
    if (inputPath == nullptr || digest == nullptr || digestLength == nullptr)
        return RESULT_INVALID_PARAMETERS;
    VelnorResult result = hash_init_dispatch(algorithm);
    if (result != RESULT_OK)
        return result;
    FILE* in = open_input_file(inputPath);
    if (in == nullptr) {
        message_open(algorithm) = false;
        return RESULT_FILE_OPEN_ERROR;
    }
    while (!std::feof(in)) {
        const size_t n = std::fread(file_in_buf, 1, FILE_CHUNK_SIZE, in);
        if (n == 0) {
            if (!std::feof(in))
                result = RESULT_FILE_READ_ERROR;
            break;
        }
        result = hash_update_dispatch(algorithm, file_in_buf, (int32_t)n);
        if (result != RESULT_OK)
            break;
    }
    if (result == RESULT_OK)
        result = hash_final_dispatch(algorithm, digest, digestLength);
    else
        message_open(algorithm) = false;
    std::fclose(in);
    return result;
}
