/* VelnorSDK: public interface of VelnorSDKdll.
 *
 * Every value that crosses the interface is a 32-bit integer or a pointer to a
 * buffer that the caller owns. On 32-bit Windows the functions use the calling
 * convention of the Windows API (stdcall) and are exported undecorated.
 *
 * The library keeps one state record per algorithm and two file chunk buffers
 * for the whole process: callers serialise their calls, and no two file calls
 * (encryption, decryption, hashing) may overlap, even on different ciphers. */
#ifndef VELNOR_SDK_H
#define VELNOR_SDK_H

#include <stdint.h>

#if defined(_WIN32) && defined(__i386__)
#define VELNOR_CALL __stdcall
#elif defined(_WIN32) && defined(_M_IX86)
#define VELNOR_CALL __stdcall
#else
#define VELNOR_CALL
#endif

#if defined(_WIN32)
#define VELNOR_API
#else
#define VELNOR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t VelnorAlgorithm;
typedef int32_t VelnorResult;

enum {
    ALG_AES = 0,
    ALG_DES = 1,
    ALG_TRIPLE_DES = 2,
    ALG_ARC4 = 3,
    ALG_CAST128 = 4,
    ALG_BLOWFISH = 5,
    ALG_TWOFISH = 6,
    ALG_SHA1 = 7,
    ALG_MD5 = 8,
    ALG_SHA256 = 9,
    ALG_SHA512 = 10,
    ALG_WHIRLPOOL = 11
};

enum {
    RESULT_OK = 0,
    RESULT_ERROR = 1,
    RESULT_INVALID_ALGORITHM = 2,
    RESULT_INVALID_PARAMETERS = 3,
    RESULT_INVALID_KEYSIZE = 4,
    RESULT_FILE_OPEN_ERROR = 5,
    RESULT_FILE_WRITE_ERROR = 6,
    RESULT_FILE_READ_ERROR = 7
};

/* Bytes to lower-case hex text: 2 x binLength digits and a terminating zero;
 * 1 when done. A binLength of 0 or less writes nothing, not even the terminator,
 * and returns 1. */
VELNOR_API int32_t VELNOR_CALL VelnorBufBin2Hex(const uint8_t* binBuffer, char* hexBuffer, int32_t binLength);

/* ECB decryption of length bytes, a whole number of blocks (ARC4: any length),
 * into output. initKey 0 uses the key of the cipher's last key setup (1 before
 * any), whether a buffer call or a file call made it; any other initKey sets up
 * the key given. A zero or negative length, or one that is not whole blocks,
 * returns 3. */
VELNOR_API VelnorResult VELNOR_CALL VelnorBufferDecrypt(VelnorAlgorithm algorithm, int32_t initKey,
                                                        const uint8_t* key, int32_t keyBits,
                                                        const uint8_t* input, uint8_t* output, int32_t length);

/* ECB encryption of length bytes into output, the last partial block zero-filled;
 * *outputLength receives length rounded up to whole blocks (ARC4: length).
 * A zero or negative length, or one whose rounded length does not fit in 32
 * bits, returns 3 and writes nothing. */
VELNOR_API VelnorResult VELNOR_CALL VelnorBufferEncrypt(VelnorAlgorithm algorithm, int32_t initKey,
                                                        const uint8_t* key, int32_t keyBits,
                                                        const uint8_t* input, uint8_t* output, int32_t length,
                                                        int32_t* outputLength);

VELNOR_API VelnorResult VELNOR_CALL VelnorBufferHashInit(VelnorAlgorithm algorithm);

/* File calls set up the cipher's key first, before any file is opened: a call
 * whose key is accepted and which then fails on a file (5, 6 or 7) has still
 * replaced the key that later initKey 0 buffer calls use, and restarted ARC4's
 * keystream. An input that is a directory, or an output that is the input
 * itself, returns 5 before the output is opened. A block-cipher decryption input
 * that is not whole blocks returns 7: before the output is opened when the input
 * is a regular file, whose size the system reports; a stream (a pipe, a FIFO) is
 * checked as it is read, so its output holds what was decrypted before the
 * partial block. A read or write error after the output was opened leaves the
 * partial output file in place. */
VELNOR_API VelnorResult VELNOR_CALL VelnorFileDecrypt(VelnorAlgorithm algorithm, const uint8_t* key, int32_t keyBits,
                                                      const char* inputPath, const char* outputPath);

VELNOR_API VelnorResult VELNOR_CALL VelnorFileEncrypt(VelnorAlgorithm algorithm, const uint8_t* key, int32_t keyBits,
                                                      const char* inputPath, const char* outputPath);

/* Copies the text of resultCode without a terminating zero; at least 18 bytes of room. */
VELNOR_API int32_t VELNOR_CALL VelnorGetErrorStr(VelnorResult resultCode, char* errorText);

/* One-call hashes start a message of their own, replacing an open incremental
 * message of the same hash. */
VELNOR_API VelnorResult VELNOR_CALL VelnorHashFile(VelnorAlgorithm algorithm, const char* inputPath,
                                                   uint8_t* digest, int32_t* digestLength);

VELNOR_API VelnorResult VELNOR_CALL VelnorHashFullBuffer(VelnorAlgorithm algorithm, const uint8_t* data, int32_t length,
                                                         uint8_t* digest, int32_t* digestLength);

VELNOR_API VelnorResult VELNOR_CALL VelnorHashGetResult(VelnorAlgorithm algorithm, uint8_t* digest,
                                                        int32_t* digestLength);

VELNOR_API VelnorResult VELNOR_CALL VelnorHashNextBlock(VelnorAlgorithm algorithm, const uint8_t* data, int32_t length);

/* Hex text (either case) to bytes; 1 when done, 0 for an odd hexLength. A
 * hexLength of 0 or a negative even one writes nothing and returns 1. */
VELNOR_API int32_t VELNOR_CALL VelnorHexBuf2Bin(const char* hexBuffer, uint8_t* binBuffer, int32_t hexLength);

#ifdef __cplusplus
}
#endif

#endif
