// File identity from the system: device and inode on POSIX systems, volume
// serial number and file index on Windows. Path texts cannot tell whether two
// names mean one file (links, case, relative forms).
#include "file_streams.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

uint8_t file_in_buf[FILE_CHUNK_SIZE];
uint8_t file_out_buf[FILE_CHUNK_SIZE];

#ifdef _WIN32

namespace {

FileIdentity handle_identity(HANDLE handle)
{
    FileIdentity id = {};
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &info))
        return id;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        id.directory = true;
        return id;
    }
    id.known = true;
    id.volume = info.dwVolumeSerialNumber;
    id.index = (uint64_t)info.nFileIndexHigh << 32 | info.nFileIndexLow;
    id.size = (uint64_t)info.nFileSizeHigh << 32 | info.nFileSizeLow;
    return id;
}

}  // namespace

FileIdentity stream_identity(FILE* stream)
{
    return handle_identity((HANDLE)_get_osfhandle(_fileno(stream)));
}

FileIdentity path_identity(const char* path)
{
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FileIdentity{};
    FileIdentity id = handle_identity(handle);
    CloseHandle(handle);
    return id;
}

#else

namespace {

FileIdentity stat_identity(const struct stat& st)
{
    FileIdentity id = {};
    id.directory = S_ISDIR(st.st_mode);
    if (!S_ISREG(st.st_mode))
        return id;
    id.known = true;
    id.volume = (uint64_t)st.st_dev;
    id.index = (uint64_t)st.st_ino;
    id.size = (uint64_t)st.st_size;
    return id;
}

}  // namespace

FileIdentity stream_identity(FILE* stream)
{
    struct stat st;
    if (fstat(fileno(stream), &st) != 0)
        return FileIdentity{};
    return stat_identity(st);
}

FileIdentity path_identity(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return FileIdentity{};
    return stat_identity(st);
}

#endif

FILE* open_input_file(const char* inputPath)
{
    FILE* in = std::fopen(inputPath, "rb");
    if (in != nullptr && stream_identity(in).directory) {
        std::fclose(in);
        return nullptr;
    }
    return in;
}
