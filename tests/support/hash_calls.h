// Digests through the hash exports, checking every result and the reported
// digest length on the way.
#ifndef VELNOR_HASH_CALLS_H
#define VELNOR_HASH_CALLS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VelnorSDK.h"
#include "test_support.h"

inline size_t hash_digest_size(VelnorAlgorithm algorithm)
{
    switch (algorithm) {
    case ALG_SHA1: return 20;
    case ALG_MD5: return 16;
    case ALG_SHA256: return 32;
    default: return 64;
    }
}

// Through the incremental exports, the message cut at the given offsets
// (ascending); an empty message is init and final alone.
inline std::string digest_in_pieces(VelnorAlgorithm algorithm, const Bytes& message,
                                    const std::vector<size_t>& cuts = {})
{
    EXPECT_EQ(VelnorBufferHashInit(algorithm), RESULT_OK);
    size_t start = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(message.size());
    for (size_t end : ends) {
        if (end > start)
            EXPECT_EQ(VelnorHashNextBlock(algorithm, message.data() + start, (int32_t)(end - start)), RESULT_OK);
        start = end;
    }
    uint8_t digest[64];
    int32_t n = 0;
    EXPECT_EQ(VelnorHashGetResult(algorithm, digest, &n), RESULT_OK);
    EXPECT_EQ((size_t)n, hash_digest_size(algorithm));
    return to_hex(digest, hash_digest_size(algorithm));
}

// Through VelnorHashFullBuffer, which needs at least one byte.
inline std::string digest_one_call(VelnorAlgorithm algorithm, const Bytes& message)
{
    uint8_t digest[64];
    int32_t n = 0;
    EXPECT_EQ(VelnorHashFullBuffer(algorithm, message.data(), (int32_t)message.size(), digest, &n), RESULT_OK);
    EXPECT_EQ((size_t)n, hash_digest_size(algorithm));
    return to_hex(digest, hash_digest_size(algorithm));
}

// "abc...zabc..." cut to n bytes.
inline Bytes alphabet_prefix(size_t n)
{
    Bytes m(n);
    for (size_t i = 0; i < n; ++i)
        m[i] = (uint8_t)('a' + i % 26);
    return m;
}

#endif
