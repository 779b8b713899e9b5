#include "app_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

uint8_t HexPairToByte(const char* pair)
{
    const char hex[] = "0123456789ABCDEF";
    uint8_t value = 0;
    for (int32_t i = 0; i < 2; ++i) {
        const char c = (char)std::toupper((unsigned char)pair[i]);
        int32_t digit = 0;
        for (int32_t d = 0; d < 16; ++d)
            if (hex[d] == c) digit = d;
        value = (uint8_t)(value << 4 | digit);
    }
    return value;
}

// Positions are counted in size_t, as in the library: twice a byte index
// need not fit in 32 bits.
void HexToBytes(const char* text, uint8_t* buffer, int32_t count)
{
    const size_t n = count > 0 ? (size_t)count : 0;
    for (size_t i = 0; i < n; ++i)
        buffer[i] = HexPairToByte(text + 2 * i);
}

bool BytesToHex(const uint8_t* bytes, int32_t count, char* text, size_t size)
{
    if (size == 0) return false;
    text[0] = '\0';
    if (count < 0 || (size_t)count * 2 >= size) return false;
    for (size_t i = 0; i < (size_t)count; ++i)
        std::snprintf(text + 2 * i, size - 2 * i, "%02x", bytes[i]);
    return true;
}

// ARC4 takes keys of 8 to 1024 bits, so the hint names 128 bytes at most.
const char* const KeySizeHints[7] = {"16,24,32", "8", "24", "1 to 128", "5 to 16", "4 to 56", "16,24,32"};

bool FormatWebAddress(const char* host, const char* page, char* address, size_t size)
{
    const int n = std::snprintf(address, size, "http://%s%s", host, page);
    return n >= 0 && (size_t)n < size;
}

bool FormatExplorerPath(const char* windir, char* path, size_t size)
{
    const int n = std::snprintf(path, size, "%s\\explorer.exe", windir);
    return n >= 0 && (size_t)n < size;
}
