// A DLL with one fault of each kind the emulated-call checks must report,
// beside correct exports. Each export is stdcall in the .def.
#include <cstdint>
#include <cstdlib>

#include <windows.h>

extern "C" {

int32_t __stdcall Sum(int32_t a, int32_t b)
{
    return a + b;
}

// Exported as a two-argument stdcall function but compiled cdecl: it leaves
// its arguments on the stack.
int32_t __cdecl CdeclSum(int32_t a, int32_t b)
{
    return a + b;
}

// Writes one byte more than it is given room for.
void __stdcall Overrun(uint8_t* buffer, int32_t length)
{
    for (int32_t i = 0; i <= length; ++i)
        buffer[i] = (uint8_t)i;
}

// One byte at index, which the caller may place outside the buffer.
uint32_t __stdcall ReadAt(const uint8_t* buffer, int32_t index)
{
    return buffer[index];
}

// Stores one byte at index: outside the buffer, or into a buffer the caller
// passed as input, as the caller chooses.
void __stdcall WriteAt(uint8_t* buffer, int32_t index, uint32_t value)
{
    buffer[index] = (uint8_t)value;
}

void __stdcall CallAbort(void)
{
    abort();
}

// KERNEL32 serves this, the emulation harness does not.
uint32_t __stdcall CallUnserved(void)
{
    return GetTickCount();
}

}  // extern "C"

// Zeroes the callee-saved register selected by its argument (0 EBX, 1 ESI,
// 2 EDI, 3 EBP; anything else: none) and returns as stdcall; 4 returns with
// the direction flag set instead.
__asm__(".globl _Clobber@4\n"
        "_Clobber@4:\n"
        "    movl 4(%esp), %eax\n"
        "    cmpl $0, %eax\n"
        "    jne 1f\n"
        "    xorl %ebx, %ebx\n"
        "1:  cmpl $1, %eax\n"
        "    jne 2f\n"
        "    xorl %esi, %esi\n"
        "2:  cmpl $2, %eax\n"
        "    jne 3f\n"
        "    xorl %edi, %edi\n"
        "3:  cmpl $3, %eax\n"
        "    jne 4f\n"
        "    xorl %ebp, %ebp\n"
        "4:  cmpl $4, %eax\n"
        "    jne 5f\n"
        "    std\n"
        "5:  ret $4\n");

// Stores its argument into the slot above it, which belongs to the caller's
// frame, and returns as stdcall.
__asm__(".globl _WriteAboveArguments@4\n"
        "_WriteAboveArguments@4:\n"
        "    movl 4(%esp), %eax\n"
        "    movl %eax, 8(%esp)\n"
        "    ret $4\n");
