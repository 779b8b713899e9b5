// Conversion between bytes and hex text: two lower-case digits per byte when
// written; either case when read, any other character counting as 0.
#include <cstddef>

#include "drivers.h"

namespace {

uint8_t hex_pair_to_byte(const char* pair)
{
    static const char hex[17] = "0123456789ABCDEF";
    uint8_t value = 0;
    for (int32_t half = 0; half < 2; ++half) {
        char c = pair[half];
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        for (int32_t i = 0; i < 16; ++i) {
            if (hex[i] == c) {
                value = (uint8_t)(value | (half == 0 ? i << 4 : i));
                break;
            }
        }
    }
    return value;
}

}  // namespace

int32_t hex_buf_to_bin(const char* hexBuffer, uint8_t* binBuffer, int32_t hexLength)
{
    if (hexLength % 2 != 0)
        return 0;
    if (hexLength <= 0)
        return 1;
    if (hexBuffer == nullptr || binBuffer == nullptr)
        return 0;
    // Character positions are counted in size_t: twice a byte index need not
    // fit in 32 bits.
    const size_t count = (size_t)(hexLength / 2);
    for (size_t i = 0; i < count; ++i)
        binBuffer[i] = hex_pair_to_byte(hexBuffer + 2 * i);
    return 1;
}

int32_t buf_bin_to_hex(const uint8_t* binBuffer, char* hexBuffer, int32_t binLength)
{
    static const char digits[] = "0123456789abcdef";
    if (binLength <= 0)
        return 1;
    if (binBuffer == nullptr || hexBuffer == nullptr)
        return 0;
    // 2 x binLength can exceed INT32_MAX: positions are counted in size_t.
    const size_t count = (size_t)binLength;
    for (size_t i = 0; i < count; ++i) {
        hexBuffer[2 * i] = digits[binBuffer[i] >> 4];
        hexBuffer[2 * i + 1] = digits[binBuffer[i] & 15];
    }
    hexBuffer[2 * count] = '\0';
    return 1;
}
