// The file drivers' chunk buffers, shared by file encryption, decryption and
// file hashing, and what the drivers need to know about an open file.
#ifndef VELNOR_FILE_STREAMS_H
#define VELNOR_FILE_STREAMS_H

#include <cstdint>
#include <cstdio>

// A multiple of both block sizes, so chunk borders fall on block borders.
constexpr int32_t FILE_CHUNK_SIZE = 1024;

extern uint8_t file_in_buf[FILE_CHUNK_SIZE];
extern uint8_t file_out_buf[FILE_CHUNK_SIZE];

// Which file an open stream or a path names, and how long it is.
struct FileIdentity {
    bool known;      // false when the system could not tell (no such file, not a regular file)
    bool directory;  // the name or stream is a directory, which holds no content to read
    uint64_t volume;
    uint64_t index;
    uint64_t size;
};

FileIdentity stream_identity(FILE* stream);
FileIdentity path_identity(const char* path);

// Opens inputPath for binary reading, or null. A directory is refused as
// Windows refuses it; POSIX systems open it and fail only at the first read,
// after an output file would already have been truncated.
FILE* open_input_file(const char* inputPath);

#endif
