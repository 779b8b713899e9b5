"""A 32-bit Windows process in miniature, for running a DLL on a machine that
cannot run 32-bit code: an x86 CPU (unicorn), a PE loader (sections with their
protections, base relocations, imports, TLS callbacks, the entry point), one
thread with its stack and TEB, and stand-ins for the KERNEL32 and msvcrt
functions the DLL imports.

Every call into guest code goes through Process.call, which checks what a
32-bit Windows caller relies on: the callee returns to the pushed return
address, removes its arguments (stdcall) or leaves them (cdecl), keeps EBX,
ESI, EDI and EBP, returns with the direction flag clear, leaves the caller's
frame alone, writes nothing outside the caller's buffers and leaves the
caller's inputs as they were. Any violation, CPU fault or stand-in fault
raises CallFault.

Caller buffers (Process.input, Process.output) are flush with an unmapped
page at one end, so a read or write across that end stops the CPU, and have
a guard pattern at the other end, checked after every call. Which end is
flush is the process's choice (flush="end" or "start"): a suite run once each
way has both ends of every buffer against an unmapped page."""
import os
import stat
import struct

import pefile
from unicorn import (UC_ARCH_X86, UC_HOOK_CODE, UC_HOOK_MEM_FETCH_PROT, UC_HOOK_MEM_FETCH_UNMAPPED,
                     UC_HOOK_MEM_READ_PROT, UC_HOOK_MEM_READ_UNMAPPED, UC_HOOK_MEM_WRITE_PROT,
                     UC_HOOK_MEM_WRITE_UNMAPPED, UC_MEM_FETCH_PROT, UC_MEM_FETCH_UNMAPPED, UC_MEM_READ_PROT,
                     UC_MEM_READ_UNMAPPED, UC_MEM_WRITE_PROT, UC_MEM_WRITE_UNMAPPED, UC_MODE_32, UC_PROT_ALL,
                     UC_PROT_EXEC, UC_PROT_NONE, UC_PROT_READ, UC_PROT_WRITE, Uc, UcError)
from unicorn.x86_const import (UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_EAX, UC_X86_REG_EBP, UC_X86_REG_EBX,
                               UC_X86_REG_ECX, UC_X86_REG_EDI, UC_X86_REG_EDX, UC_X86_REG_EFLAGS, UC_X86_REG_EIP,
                               UC_X86_REG_ES, UC_X86_REG_ESI, UC_X86_REG_ESP, UC_X86_REG_FS, UC_X86_REG_GDTR,
                               UC_X86_REG_SS)

PAGE = 0x1000

# The address space. The first 64 KiB stay unmapped, as on Windows, so that a
# null pointer faults.
STACK_LIMIT, STACK_BASE = 0x00100000, 0x00200000
HEAP_BASE, HEAP_SIZE = 0x01000000, 0x01000000
BUFFERS_BASE, BUFFERS_END = 0x04000000, 0x10000000
RELOCATED_BASES = range(0x10000000, 0x60000000, 0x00100000)
STUBS = 0x7f000000
STUB_DATA = 0x7f010000  # msvcrt's _iob
TLS_VECTOR = 0x7f011000  # the thread's TLS block per image, as TEB+0x2C points to
LOADER_DATA = 0x7f011100  # the TLS blocks themselves
GDT = 0x7ffc0000
TEB, PEB = 0x7ffde000, 0x7ffdf000
KERNEL32_HANDLE, MSVCRT_HANDLE = 0x7c800000, 0x77c10000  # named, never mapped

RETURN_TRAP = STUBS  # a hlt that the emulation stops at before executing
INITTERM_CODE = STUBS + 0x10
HOOKED_STUBS = STUBS + 0x100
STUB_SLOT = 16

PROCESS_ID, THREAD_ID = 0x1000, 0x1004
CALL_FRAME = STACK_BASE - 0x400  # ESP before a call's arguments are pushed
FRAME_CANARY = bytes(range(0xA0, 0xE0))  # the caller's frame above that point
GUARD_BYTE, GUARD_MIN = 0xC5, 64  # the pattern at a buffer's guarded end, and its least extent
CALL_TIMEOUT_US = 60_000_000  # a callee that never returns is stopped, not waited for
SENTINELS = {"EBX": 0xB5B5B5B5, "ESI": 0x51515151, "EDI": 0xD1D1D1D1, "EBP": 0xEB0EB0EB}
CALLEE_SAVED = {"EBX": UC_X86_REG_EBX, "ESI": UC_X86_REG_ESI, "EDI": UC_X86_REG_EDI, "EBP": UC_X86_REG_EBP}

DLL_PROCESS_DETACH, DLL_PROCESS_ATTACH = 0, 1

# Windows values the stand-ins hand back.
INVALID_HANDLE_VALUE = 0xFFFFFFFF
ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE = 2, 3, 5, 6
ERROR_BAD_LENGTH, ERROR_INVALID_PARAMETER, ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND = 24, 87, 126, 127
ERROR_INVALID_ADDRESS = 487
FILE_TYPE_UNKNOWN, FILE_TYPE_DISK, FILE_TYPE_CHAR, FILE_TYPE_PIPE = 0, 1, 2, 3
FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_ARCHIVE = 0x1, 0x10, 0x20
GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS = 0x80000000, 3, 0x02000000
MEM_COMMIT, MEM_FREE, MEM_PRIVATE, MEM_IMAGE = 0x1000, 0x10000, 0x20000, 0x1000000
PAGE_PROTECTION = {  # Windows page protection: CPU permissions
    0x01: UC_PROT_NONE, 0x02: UC_PROT_READ, 0x04: UC_PROT_READ | UC_PROT_WRITE,
    0x08: UC_PROT_READ | UC_PROT_WRITE, 0x10: UC_PROT_EXEC, 0x20: UC_PROT_READ | UC_PROT_EXEC,
    0x40: UC_PROT_ALL, 0x80: UC_PROT_ALL,
}
PROTECTION_OF_PERMS = {UC_PROT_NONE: 0x01, UC_PROT_READ: 0x02, UC_PROT_READ | UC_PROT_WRITE: 0x04,
                       UC_PROT_EXEC: 0x10, UC_PROT_READ | UC_PROT_EXEC: 0x20, UC_PROT_ALL: 0x40,
                       UC_PROT_WRITE: 0x04, UC_PROT_WRITE | UC_PROT_EXEC: 0x40}

# msvcrt's FILE: _ptr, _cnt, _base, _flag, _file, _charbuf, _bufsiz, _tmpfname.
FILE_SIZE, FILE_FLAG_OFFSET, FILE_FD_OFFSET, IOB_COUNT = 32, 12, 16, 20
IOREAD, IOWRT, IOEOF, IOERR = 0x1, 0x2, 0x10, 0x20
CONSOLE_HANDLES = {0: 0x3, 1: 0x7, 2: 0xB}  # what _get_osfhandle gives for fds 0, 1 and 2


class CallFault(AssertionError):
    """A call into guest code broke the calling contract or stopped abnormally."""


class LoadError(Exception):
    """The image cannot be loaded the way the Windows loader would load it."""


class StandInFault(Exception):
    """The guest asked a stand-in for something a Windows process would not
    give it, or that the stand-ins do not serve."""


def align_up(value, alignment=PAGE):
    return (value + alignment - 1) // alignment * alignment


def u32(value):
    return value & 0xFFFFFFFF


def filetime(seconds):
    return int((seconds + 11644473600) * 10_000_000)


def _served(dll, argument_count, stdcall):
    def register(method):
        method.served = (dll, argument_count, stdcall)
        return method
    return register


def kernel32(argument_count):
    """A KERNEL32 function: stdcall, the stub removes its arguments."""
    return _served("kernel32.dll", argument_count, True)


def msvcrt(argument_count):
    """An msvcrt function: cdecl, the caller removes the arguments."""
    return _served("msvcrt.dll", argument_count, False)


# msvcrt's _initterm calls back into the image, so it is x86 code rather than a
# hooked stub: for (p = first; p < last; ++p) if (*p) (*p)();
INITTERM_BYTES = bytes.fromhex("5657" "8b74240c" "8b7c2410" "39fe" "730d" "8b06" "85c0" "7402" "ffd0" "83c604" "ebef"
                               "5f5e" "c3")


class Image:
    """What the loader needs of a DLL file, read once per file."""

    _cache = {}

    @classmethod
    def of(cls, path):
        st = os.stat(path)
        key = (os.path.abspath(path), st.st_mtime_ns, st.st_size)
        if key not in cls._cache:
            cls._cache[key] = cls(path)
        return cls._cache[key]

    def __init__(self, path):
        pe = pefile.PE(path)
        self.name = os.path.basename(path).lower()
        if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
            raise LoadError(f"{self.name}: not an i386 image")
        if not pe.FILE_HEADER.Characteristics & 0x2000:
            raise LoadError(f"{self.name}: not a DLL")
        opt = pe.OPTIONAL_HEADER
        self.preferred = opt.ImageBase
        self.size = align_up(opt.SizeOfImage)
        self.entry_rva = opt.AddressOfEntryPoint
        memory = bytearray(self.size)
        memory[:opt.SizeOfHeaders] = pe.__data__[:opt.SizeOfHeaders]
        self.protections = [(0, align_up(opt.SizeOfHeaders), UC_PROT_READ)]
        for section in pe.sections:
            span = section.Misc_VirtualSize or section.SizeOfRawData
            raw = section.get_data()[:min(section.SizeOfRawData, span)]
            memory[section.VirtualAddress:section.VirtualAddress + len(raw)] = raw
            c = section.Characteristics
            perms = ((UC_PROT_EXEC if c & 0x20000000 else 0) | (UC_PROT_READ if c & 0x40000000 else 0)
                     | (UC_PROT_WRITE if c & 0x80000000 else 0))
            self.protections.append((section.VirtualAddress, align_up(span, opt.SectionAlignment), perms))
        self.memory = bytes(memory)

        self.relocations = None
        if not pe.FILE_HEADER.Characteristics & 0x1 and hasattr(pe, "DIRECTORY_ENTRY_BASERELOC"):
            self.relocations = []
            for block in pe.DIRECTORY_ENTRY_BASERELOC:
                for entry in block.entries:
                    if entry.type == 3:  # IMAGE_REL_BASED_HIGHLOW
                        self.relocations.append(entry.rva)
                    elif entry.type != 0:  # IMAGE_REL_BASED_ABSOLUTE only pads a block
                        raise LoadError(f"{self.name}: base relocation of type {entry.type} at {entry.rva:#x}")

        self.imports = []  # (IAT slot RVA, dll, name or ordinal)
        for descriptor in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
            dll = descriptor.dll.decode().lower()
            for imp in descriptor.imports:
                name = imp.name.decode() if imp.name is not None else imp.ordinal
                self.imports.append((imp.address - self.preferred, dll, name))

        tls = getattr(pe, "DIRECTORY_ENTRY_TLS", None)
        self.tls = None if tls is None else (
            tls.struct.StartAddressOfRawData, tls.struct.EndAddressOfRawData, tls.struct.AddressOfIndex,
            tls.struct.AddressOfCallBacks, tls.struct.SizeOfZeroFill)
        export_dir = opt.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"]]
        self.export_range = (export_dir.VirtualAddress, export_dir.VirtualAddress + export_dir.Size)


class Module:
    """A loaded image: where it sits and how to find its exports."""

    def __init__(self, process, path, base, image):
        self.process = process
        self.path = path
        self.name = image.name
        self.base = base
        self.size = image.size
        self.entry = base + image.entry_rva if image.entry_rva else None
        self.export_range = image.export_range
        self.tls_callbacks = []

    def export(self, name_or_ordinal):
        """The address of an export, looked up in the mapped export directory
        by name or by ordinal as GetProcAddress does; None when absent."""
        start, end = self.export_range
        if start == 0:
            return None
        read = self.process.read_u32
        base = self.base
        ordinal_base = read(base + start + 16)
        function_count, name_count = read(base + start + 20), read(base + start + 24)
        functions, names, name_ordinals = (base + read(base + start + 28), base + read(base + start + 32),
                                           base + read(base + start + 36))
        if isinstance(name_or_ordinal, int):
            index = name_or_ordinal - ordinal_base
        else:
            wanted = name_or_ordinal.encode() if isinstance(name_or_ordinal, str) else name_or_ordinal
            index = None
            for i in range(name_count):
                if self.process.read_cstr(base + read(names + 4 * i)) == wanted:
                    index = struct.unpack("<H", self.process.read(name_ordinals + 2 * i, 2))[0]
                    break
            if index is None:
                return None
        if not 0 <= index < function_count:
            return None
        rva = read(functions + 4 * index)
        if rva == 0:
            return None
        if start <= rva < end:
            raise StandInFault(f"{self.name}: export {name_or_ordinal!r} is forwarded, which the harness does not "
                               "follow")
        return base + rva


class _Handle:
    def __init__(self, fd, path):
        self.fd = fd
        self.path = path


class _Stream:
    def __init__(self, fd, readable, writable):
        self.fd = fd
        self.readable = readable
        self.writable = writable


class _Buffer:
    def __init__(self, base, mapped, address, size, content):
        self.base = base  # the mapping: the buffer and its guard
        self.mapped = mapped
        self.address = address
        self.size = size
        self.content = content  # what an input must still hold; None for an output


class Process:
    """One emulated 32-bit process with one thread."""

    def __init__(self, flush="end"):
        if flush not in ("end", "start"):
            raise ValueError(f"flush is 'end' or 'start', not {flush!r}")
        self.flush = flush
        self.uc = Uc(UC_ARCH_X86, UC_MODE_32)
        self.modules = []
        self.allocations = []  # (base, size, allocation protection, type) for VirtualQuery
        self.stdout = bytearray()
        self.stderr = bytearray()
        self._fault = None
        self._memory_fault = None
        self._in_call = False
        self._critical_sections = set()
        self._sleeps = 0
        self._locks = 0
        self.failures = {}  # stream function: which of its coming calls fails
        self._set_up_thread()
        self._set_up_heap()
        self._set_up_stubs()
        self._set_up_files()
        self._buffers = []
        self._next_buffer = BUFFERS_BASE
        self.uc.hook_add(UC_HOOK_MEM_READ_UNMAPPED | UC_HOOK_MEM_WRITE_UNMAPPED | UC_HOOK_MEM_FETCH_UNMAPPED
                         | UC_HOOK_MEM_READ_PROT | UC_HOOK_MEM_WRITE_PROT | UC_HOOK_MEM_FETCH_PROT,
                         self._on_bad_access)

    # ----- guest memory -------------------------------------------------------------------------------------------

    def read(self, address, size):
        return bytes(self.uc.mem_read(address, size))

    def write(self, address, data):
        self.uc.mem_write(address, bytes(data))

    def read_u32(self, address):
        return struct.unpack("<I", self.read(address, 4))[0]

    def write_u32(self, address, value):
        self.write(address, struct.pack("<I", u32(value)))

    def read_cstr(self, address, limit=4096):
        out = bytearray()
        while len(out) < limit:
            chunk = self.read(address + len(out), min(64, PAGE - (address + len(out)) % PAGE))
            end = chunk.find(b"\0")
            if end >= 0:
                return bytes(out + chunk[:end])
            out += chunk
        raise StandInFault(f"no string terminator within {limit} bytes at {address:#x}")

    def _map(self, base, size, perms, allocation_protect, kind):
        self.uc.mem_map(base, size, perms)
        self.allocations.append((base, size, allocation_protect, kind))

    def _unmap(self, base):
        for entry in self.allocations:
            if entry[0] == base:
                self.uc.mem_unmap(base, entry[1])
                self.allocations.remove(entry)
                return
        raise KeyError(base)

    def reserve(self, base, size):
        """Takes an address range, as another image or allocation would."""
        self._map(base, align_up(size), UC_PROT_NONE, 0x01, MEM_PRIVATE)

    def _range_free(self, base, size):
        return all(base + size <= b or b + s <= base for b, s, _, _ in self.allocations)

    # ----- caller buffers -----------------------------------------------------------------------------------------

    def input(self, data):
        """A caller's buffer holding data, which every call must leave as it is.
        Its address is returned."""
        data = bytes(data)
        return self._place(data, data)

    def output(self, size, content=b""):
        """A caller's buffer of size bytes that calls may write: content, the
        rest 0xEE. Its address is returned."""
        return self._place((bytes(content) + b"\xEE" * size)[:size], None)

    def _place(self, data, kept):
        size = len(data)
        mapped = align_up(size + GUARD_MIN)
        base = self._next_buffer
        if base + mapped + PAGE > BUFFERS_END:
            raise StandInFault("caller buffers exhausted: release_buffers() between cases")
        self._map(base, mapped, UC_PROT_READ | UC_PROT_WRITE, 0x04, MEM_PRIVATE)
        self._next_buffer = base + mapped + PAGE  # an unmapped page between mappings
        address = base + mapped - size if self.flush == "end" else base
        content = bytearray([GUARD_BYTE]) * mapped
        content[address - base:address - base + size] = data
        self.write(base, content)
        self._buffers.append(_Buffer(base, mapped, address, size, kept))
        return address

    def _buffer_problems(self):
        """What the last call did to the caller's buffers that it must not do."""
        problems = []
        for b in self._buffers:
            content = self.read(b.base, b.mapped)
            start, end = b.address - b.base, b.address - b.base + b.size
            if content.count(GUARD_BYTE, 0, start) != start:
                nearest = start - max(i for i in range(start) if content[i] != GUARD_BYTE)
                problems.append(f"wrote in front of the caller buffer at {b.address:#x} (the nearest byte "
                                f"{nearest} before it)")
            if content.count(GUARD_BYTE, end) != b.mapped - end:
                farthest = max(i for i in range(end, b.mapped) if content[i] != GUARD_BYTE) - end + 1
                problems.append(f"wrote past the end of the caller buffer at {b.address:#x} (the farthest byte "
                                f"{farthest} after it)")
            if b.content is not None and content[start:end] != b.content:
                first = next(i for i in range(b.size) if content[start + i] != b.content[i])
                problems.append(f"changed the caller's input at {b.address:#x} (first at +{first})")
        return problems

    def release_buffers(self):
        for b in self._buffers:
            self._unmap(b.base)
        self._buffers = []
        self._next_buffer = BUFFERS_BASE

    # ----- the thread ---------------------------------------------------------------------------------------------

    def _set_up_thread(self):
        self._map(STACK_LIMIT, STACK_BASE - STACK_LIMIT, UC_PROT_READ | UC_PROT_WRITE, 0x04, MEM_PRIVATE)
        self._map(TEB, 2 * PAGE, UC_PROT_READ | UC_PROT_WRITE, 0x04, MEM_PRIVATE)  # TEB, PEB
        teb = bytearray(PAGE)
        struct.pack_into("<IIII", teb, 0x00, 0xFFFFFFFF, STACK_BASE, STACK_LIMIT, 0)  # SEH chain end, stack
        struct.pack_into("<I", teb, 0x18, TEB)
        struct.pack_into("<I", teb, 0x2C, TLS_VECTOR)
        struct.pack_into("<II", teb, 0x20, PROCESS_ID, THREAD_ID)
        struct.pack_into("<I", teb, 0x30, PEB)
        self.write(TEB, teb)
        # Flat code and data segments, and fs: on the TEB, with the selectors
        # Windows uses (the stack segment is ring 0, as the emulated CPU runs there).
        self._map(GDT, PAGE, UC_PROT_READ | UC_PROT_WRITE, 0x04, MEM_PRIVATE)
        segments = {  # selector: (base, limit, access, flags)
            0x10: (0, 0xFFFFF, 0x92, 0xC), 0x1B: (0, 0xFFFFF, 0xFA, 0xC), 0x23: (0, 0xFFFFF, 0xF2, 0xC),
            0x3B: (TEB, PAGE - 1, 0xF2, 0x4),
        }
        for selector, (base, limit, access, flags) in segments.items():
            descriptor = (limit & 0xFFFF | (base & 0xFFFFFF) << 16 | access << 40 | (limit >> 16 & 0xF) << 48
                          | flags << 52 | (base >> 24 & 0xFF) << 56)
            self.write(GDT + (selector & ~7), struct.pack("<Q", descriptor))
        self.uc.reg_write(UC_X86_REG_GDTR, (0, GDT, PAGE - 1, 0))
        for reg, selector in ((UC_X86_REG_CS, 0x1B), (UC_X86_REG_SS, 0x10), (UC_X86_REG_DS, 0x23),
                              (UC_X86_REG_ES, 0x23), (UC_X86_REG_FS, 0x3B)):
            self.uc.reg_write(reg, selector)
        self._tls_next_index = 0
        self._loader_data = LOADER_DATA

    @property
    def last_error(self):
        return self.read_u32(TEB + 0x34)

    @last_error.setter
    def last_error(self, value):
        self.write_u32(TEB + 0x34, value)

    # ----- the checked call ---------------------------------------------------------------------------------------

    def call(self, target, args=(), stdcall=True, what=None):
        """Calls guest code at target as a 32-bit caller does: arguments pushed
        right to left, then the return address. Checks the contract after the
        return and gives EAX (unsigned)."""
        if self._in_call:
            raise StandInFault("the harness does not nest calls into guest code")
        uc = self.uc
        what = what or f"{target:#x}"
        args = [u32(a) for a in args]
        frame = struct.pack(f"<I{len(args)}I", RETURN_TRAP, *args)
        esp = CALL_FRAME - len(frame)
        self.write(esp, frame)
        self.write(CALL_FRAME, FRAME_CANARY)
        uc.reg_write(UC_X86_REG_ESP, esp)
        for name, reg in CALLEE_SAVED.items():
            uc.reg_write(reg, SENTINELS[name])
        for reg in (UC_X86_REG_EAX, UC_X86_REG_ECX, UC_X86_REG_EDX):
            uc.reg_write(reg, 0xCCCCCCCC)
        uc.reg_write(UC_X86_REG_EFLAGS, 0x202)
        self._fault = None
        self._memory_fault = None
        problems = []
        self._in_call = True
        try:
            uc.emu_start(target, RETURN_TRAP, timeout=CALL_TIMEOUT_US)
        except UcError as e:
            eip = uc.reg_read(UC_X86_REG_EIP)
            problems.append(f"CPU stopped: {e} at EIP {eip:#x}" + (f" ({self._memory_fault})" if self._memory_fault
                                                                     else ""))
        finally:
            self._in_call = False
        if self._fault is not None:
            problems.append(str(self._fault))
        eip = uc.reg_read(UC_X86_REG_EIP)
        if not problems and eip != RETURN_TRAP:
            problems.append(f"did not return to the caller in {CALL_TIMEOUT_US // 1_000_000} s (stopped at EIP "
                            f"{eip:#x})")
        if eip == RETURN_TRAP:
            expected = CALL_FRAME if stdcall else esp + 4
            removed = uc.reg_read(UC_X86_REG_ESP) - (esp + 4)
            if uc.reg_read(UC_X86_REG_ESP) != expected:
                problems.append(f"ESP is off by {uc.reg_read(UC_X86_REG_ESP) - expected:+d}: the callee removed "
                                f"{removed} bytes of arguments, a {'stdcall' if stdcall else 'cdecl'} callee of "
                                f"{len(args)} arguments removes {4 * len(args) if stdcall else 0}")
            for name, reg in CALLEE_SAVED.items():
                value = uc.reg_read(reg)
                if value != SENTINELS[name]:
                    problems.append(f"{name} not preserved: {SENTINELS[name]:#010x} became {value:#010x}")
            if uc.reg_read(UC_X86_REG_EFLAGS) & 0x400:
                problems.append("returned with the direction flag set")
            if self.read(CALL_FRAME, len(FRAME_CANARY)) != FRAME_CANARY:
                problems.append("wrote into the caller's frame above its arguments")
        problems += self._buffer_problems()
        if problems:
            raise CallFault(f"{what}{tuple(hex(a) for a in args)}: " + "; ".join(problems))
        return uc.reg_read(UC_X86_REG_EAX)

    def _on_bad_access(self, uc, access, address, size, value, user_data):
        kind = {UC_MEM_READ_UNMAPPED: "read", UC_MEM_WRITE_UNMAPPED: "write", UC_MEM_FETCH_UNMAPPED: "fetch",
                UC_MEM_READ_PROT: "read", UC_MEM_WRITE_PROT: "write", UC_MEM_FETCH_PROT: "fetch"}.get(access, "access")
        self._memory_fault = f"{kind} of {size} bytes at {address:#x}, {self._describe(address)}"
        return False

    def _describe(self, address):
        for module in self.modules:
            if module.base <= address < module.base + module.size:
                return f"{module.name}+{address - module.base:#x}"
        if address < 0x10000:
            return "in the null page"
        if self._range_free(address & ~(PAGE - 1), PAGE):
            if self.flush == "end" and BUFFERS_BASE <= address < BUFFERS_END:
                return "past the end of a caller buffer"
            if self.flush == "start" and BUFFERS_BASE - PAGE <= address < BUFFERS_END - PAGE:
                return "in front of a caller buffer"
            return "unmapped"
        return "on a page that does not allow it"

    # ----- the loader ---------------------------------------------------------------------------------------------

    def load_library(self, path, base=None, strict_imports=True):
        """Maps a DLL, binds its imports and runs its TLS callbacks and entry
        point for DLL_PROCESS_ATTACH, as LoadLibrary does. It sits at its
        preferred base when that range is free (or at base when given), and is
        relocated otherwise. With strict_imports off, an import the harness
        does not serve is bound to a stub that faults when called."""
        image = Image.of(path)
        if base is None:
            base = image.preferred if self._range_free(image.preferred, image.size) else next(
                b for b in RELOCATED_BASES if self._range_free(b, image.size))
        elif not self._range_free(base, image.size):
            raise LoadError(f"{base:#x} is not free")
        delta = base - image.preferred
        if delta and image.relocations is None:
            raise LoadError(f"{image.name} must sit at {image.preferred:#x} but has no relocations")

        memory = bytearray(image.memory)
        for rva in image.relocations if delta else ():
            struct.pack_into("<I", memory, rva, u32(struct.unpack_from("<I", memory, rva)[0] + delta))
        unserved = []
        for slot, dll, name in image.imports:
            qualified = f"{dll}!{name}" if isinstance(name, str) else f"{dll}!#{name}"
            address = self._served.get((dll, name))
            if address is None:
                unserved.append(qualified)
                address = self._trap_stub(qualified)
            struct.pack_into("<I", memory, slot, address)
        if unserved and strict_imports:
            raise LoadError(f"{image.name} imports what the harness does not serve: {', '.join(unserved)}")

        self._map(base, image.size, UC_PROT_READ | UC_PROT_WRITE, 0x80, MEM_IMAGE)
        self.write(base, memory)
        for rva, span, perms in image.protections:
            self.uc.mem_protect(base + rva, span, perms)
        module = Module(self, path, base, image)
        self.modules.append(module)
        if image.tls is not None:
            self._set_up_tls(module, *(u32(v + delta) for v in image.tls[:4]), image.tls[4])
        self._notify(module, DLL_PROCESS_ATTACH)
        return module

    def free_library(self, module):
        """Runs the TLS callbacks and the entry point for DLL_PROCESS_DETACH and
        unmaps the image; gives what the entry point returned."""
        result = self._notify(module, DLL_PROCESS_DETACH)
        self.modules.remove(module)
        self._unmap(module.base)
        return result

    def _notify(self, module, reason):
        # The loader runs the TLS callbacks before the entry point, for both reasons.
        for callback in module.tls_callbacks:
            self.call(callback, [module.base, reason, 0], what=f"{module.name} TLS callback {callback:#x}")
        if module.entry is None:
            return 1
        result = self.call(module.entry, [module.base, reason, 0], what=f"{module.name} entry point")
        if reason == DLL_PROCESS_ATTACH and result == 0:
            raise LoadError(f"{module.name}: the entry point returned FALSE for DLL_PROCESS_ATTACH")
        return result

    def _set_up_tls(self, module, start, end, index_address, callbacks, zero_fill):
        index = self._tls_next_index
        self._tls_next_index += 1
        self.write_u32(index_address, index)
        # This thread's copy of the image's thread-local data, reached through
        # the vector at TEB+0x2C; kept apart from the CRT heap, as the loader's is.
        size = end - start + zero_fill
        block = self._loader_data
        self._loader_data = align_up(block + size, 16)
        self.write(block, self.read(start, end - start) + bytes(zero_fill))
        self.write_u32(TLS_VECTOR + 4 * index, block)
        while callbacks:
            callback = self.read_u32(callbacks)
            if callback == 0:
                break
            module.tls_callbacks.append(callback)
            callbacks += 4

    # ----- stubs --------------------------------------------------------------------------------------------------

    def _set_up_stubs(self):
        self._map(STUBS, 0x10000, UC_PROT_READ | UC_PROT_EXEC, 0x20, MEM_PRIVATE)
        self._map(STUB_DATA, 0x10000, UC_PROT_READ | UC_PROT_WRITE, 0x04, MEM_PRIVATE)
        self.write(RETURN_TRAP, b"\xF4")
        self.write(INITTERM_CODE, INITTERM_BYTES)
        self._served = {}  # (dll, name): address
        self._stub_at = {}  # stub address: (qualified name, argument count, handler)
        code = bytearray()
        for attribute in dir(type(self)):
            served = getattr(getattr(type(self), attribute), "served", None)
            if served is None:
                continue
            method = getattr(self, attribute)
            dll, count, stdcall = served
            address = HOOKED_STUBS + len(code)
            code += self._stub_code(count, stdcall)
            self._served[(dll, attribute)] = address
            self._stub_at[address] = (f"{dll}!{attribute}", count, method)
        self._served[("msvcrt.dll", "_initterm")] = INITTERM_CODE
        self._next_stub = HOOKED_STUBS + len(code)
        self.write(HOOKED_STUBS, code)
        self._served[("msvcrt.dll", "_iob")] = STUB_DATA  # data: the IAT slot holds the array's address
        self.uc.hook_add(UC_HOOK_CODE, self._on_stub, begin=HOOKED_STUBS, end=STUBS + 0x10000 - 1)

    @staticmethod
    def _stub_code(count, stdcall):
        # A nop where the hook runs the stand-in, then the return the convention asks for.
        ret = b"\xC2" + struct.pack("<H", 4 * count) if stdcall else b"\xC3"
        return (b"\x90" + ret).ljust(STUB_SLOT, b"\xCC")

    def _trap_stub(self, qualified):
        def unserved(*_):
            raise StandInFault(f"called {qualified}, which the harness does not serve")
        address = self._next_stub
        self._next_stub += STUB_SLOT
        self.uc.mem_write(address, self._stub_code(0, False))
        self._stub_at[address] = (qualified, 0, unserved)
        return address

    def _resolve(self, dll, name):
        return self._served.get((dll.lower(), name))

    def import_address(self, dll, name):
        """Where an import of dll!name is bound: a stub, or data for _iob."""
        return self._resolve(dll, name)

    def _on_stub(self, uc, address, size, user_data):
        entry = self._stub_at.get(address)
        if entry is None:
            return
        qualified, count, handler = entry
        esp = uc.reg_read(UC_X86_REG_ESP)
        args = struct.unpack(f"<{count}I", bytes(uc.mem_read(esp + 4, 4 * count))) if count else ()
        try:
            result = handler(*args)
        except Exception as e:  # reported by the checked call that is running
            if self._fault is None:
                self._fault = e if isinstance(e, StandInFault) else StandInFault(f"{qualified}: {e!r}")
            uc.emu_stop()
            return
        if result is not None:
            uc.reg_write(UC_X86_REG_EAX, u32(result))

    # ----- KERNEL32: modules --------------------------------------------------------------------------------------

    def _module_handle(self, name):
        name = name.decode("latin-1").lower().replace("/", "\\").rsplit("\\", 1)[-1]
        if "." not in name:
            name += ".dll"
        system = {"kernel32.dll": KERNEL32_HANDLE, "msvcrt.dll": MSVCRT_HANDLE}
        if name in system:
            return system[name]
        for module in self.modules:
            if module.name == name:
                return module.base
        return 0

    @kernel32(1)
    def GetModuleHandleA(self, name):
        if name == 0:
            raise StandInFault("GetModuleHandleA(NULL): the harness has no executable image")
        handle = self._module_handle(self.read_cstr(name))
        if handle == 0:
            self.last_error = ERROR_MOD_NOT_FOUND
        return handle

    @kernel32(1)
    def LoadLibraryA(self, name):
        # The process has the system DLLs and what the harness loaded, none of
        # the optional runtime pieces: no file is loaded from here.
        return self.GetModuleHandleA(name)

    @kernel32(1)
    def FreeLibrary(self, handle):
        if handle in (KERNEL32_HANDLE, MSVCRT_HANDLE) or any(m.base == handle for m in self.modules):
            return 1
        self.last_error = ERROR_INVALID_HANDLE
        return 0

    @kernel32(2)
    def GetProcAddress(self, handle, name):
        wanted = name if name < 0x10000 else self.read_cstr(name).decode("latin-1")
        address = None
        dll = {KERNEL32_HANDLE: "kernel32.dll", MSVCRT_HANDLE: "msvcrt.dll"}.get(handle)
        if dll is not None:
            address = None if isinstance(wanted, int) else self._resolve(dll, wanted)
        else:
            module = next((m for m in self.modules if m.base == handle), None)
            if module is None:
                self.last_error = ERROR_INVALID_HANDLE
                return 0
            address = module.export(wanted)
        if address is None:
            self.last_error = ERROR_PROC_NOT_FOUND
            return 0
        return address

    # ----- KERNEL32: threads and synchronisation --------------------------------------------------------------------

    @property
    def critical_sections(self):
        """Critical sections initialised and not yet deleted."""
        return set(self._critical_sections)

    def _critical_section(self, address, action):
        lock_count, recursion, owner = struct.unpack("<iiI", self.read(address + 4, 12))
        if address not in self._critical_sections:
            raise StandInFault(f"{action} on {address:#x}, which InitializeCriticalSection has not set up")
        return lock_count, recursion, owner

    @kernel32(1)
    def InitializeCriticalSection(self, address):
        # DebugInfo, LockCount, RecursionCount, OwningThread, LockSemaphore, SpinCount
        self.write(address, struct.pack("<IiiIII", 0, -1, 0, 0, 0, 0))
        self._critical_sections.add(address)

    @kernel32(1)
    def EnterCriticalSection(self, address):
        lock_count, recursion, _ = self._critical_section(address, "EnterCriticalSection")
        self.write(address + 4, struct.pack("<iiI", lock_count + 1, recursion + 1, THREAD_ID))

    @kernel32(1)
    def LeaveCriticalSection(self, address):
        lock_count, recursion, _ = self._critical_section(address, "LeaveCriticalSection")
        if recursion <= 0:
            raise StandInFault(f"LeaveCriticalSection on {address:#x}, which this thread does not hold")
        recursion -= 1
        self.write(address + 4, struct.pack("<iiI", lock_count - 1, recursion, THREAD_ID if recursion else 0))

    @kernel32(1)
    def DeleteCriticalSection(self, address):
        _, recursion, _ = self._critical_section(address, "DeleteCriticalSection")
        if recursion:
            raise StandInFault(f"DeleteCriticalSection on {address:#x} while it is held")
        self._critical_sections.discard(address)

    @kernel32(1)
    def Sleep(self, milliseconds):
        # With one thread nothing changes while the guest sleeps: a guest that
        # sleeps in a loop waits for something that will never happen.
        self._sleeps += 1
        if self._sleeps > 1000:
            raise StandInFault("Sleep called over 1000 times: the guest waits on another thread, and there is none")

    @kernel32(1)
    def TlsGetValue(self, index):
        if index >= 1088:
            self.last_error = ERROR_INVALID_PARAMETER
            return 0
        self.last_error = 0
        return self.read_u32(TEB + 0xE10 + 4 * index) if index < 64 else 0

    @kernel32(0)
    def GetLastError(self):
        return self.last_error

    # ----- KERNEL32: memory ---------------------------------------------------------------------------------------

    def _allocation_of(self, address):
        for entry in self.allocations:
            if entry[0] <= address < entry[0] + entry[1]:
                return entry
        return None

    def _perms_of_page(self, page):
        for begin, end, perms in self.uc.mem_regions():
            if begin <= page <= end:
                return perms
        return None

    @kernel32(3)
    def VirtualQuery(self, address, info, length):
        if length < 28:
            self.last_error = ERROR_BAD_LENGTH
            return 0
        if address >= 0x80000000:
            self.last_error = ERROR_INVALID_PARAMETER
            return 0
        page = address & ~(PAGE - 1)
        allocation = self._allocation_of(page)
        if allocation is None:
            following = [b for b, _, _, _ in self.allocations if b > page]
            region_end = min(following, default=0x80000000)
            record = (page, 0, 0, region_end - page, MEM_FREE, 0x01, 0)
        else:
            base, size, allocation_protect, kind = allocation
            perms = self._perms_of_page(page)
            end = page + PAGE
            while end < base + size and self._perms_of_page(end) == perms:
                end += PAGE
            record = (page, base, allocation_protect, end - page, MEM_COMMIT, PROTECTION_OF_PERMS[perms], kind)
        self.write(info, struct.pack("<7I", *record))
        return 28

    @kernel32(4)
    def VirtualProtect(self, address, size, protection, old_protection):
        if protection not in PAGE_PROTECTION:
            raise StandInFault(f"VirtualProtect with protection {protection:#x}, which the harness does not serve")
        first = address & ~(PAGE - 1)
        last = align_up(address + size)
        page = first
        while page < last:
            if self._allocation_of(page) is None:
                self.last_error = ERROR_INVALID_ADDRESS
                return 0
            page += PAGE
        old = PROTECTION_OF_PERMS[self._perms_of_page(first)]
        self.uc.mem_protect(first, last - first, PAGE_PROTECTION[protection])
        if old_protection == 0:
            raise StandInFault("VirtualProtect with no place for the old protection")
        self.write_u32(old_protection, old)
        return 1

    # ----- msvcrt: heap -------------------------------------------------------------------------------------------

    def _set_up_heap(self):
        self._map(HEAP_BASE, HEAP_SIZE, UC_PROT_READ | UC_PROT_WRITE, 0x04, MEM_PRIVATE)
        self._heap_next = HEAP_BASE
        self.heap_blocks = {}  # address: size of every live block

    def _allocate(self, size):
        size = max(size, 1)
        address = align_up(self._heap_next, 16)
        if address + size > HEAP_BASE + HEAP_SIZE:
            return 0
        self._heap_next = address + size
        self.heap_blocks[address] = size
        return address

    @msvcrt(2)
    def calloc(self, count, size):
        total = count * size
        if total > 0xFFFFFFFF:
            return 0
        address = self._allocate(total)
        if address:
            self.write(address, bytes(total))
        return address

    @msvcrt(2)
    def realloc(self, address, size):
        if address == 0:
            return self._allocate(size)
        if address not in self.heap_blocks:
            raise StandInFault(f"realloc of {address:#x}, which the heap did not hand out or has taken back")
        if size == 0:
            self.free(address)
            return 0
        new = self._allocate(size)
        if new:
            self.write(new, self.read(address, min(size, self.heap_blocks[address])))
            del self.heap_blocks[address]
        return new

    @msvcrt(1)
    def free(self, address):
        if address == 0:
            return
        if address not in self.heap_blocks:
            raise StandInFault(f"free of {address:#x}, which the heap did not hand out or has taken back")
        del self.heap_blocks[address]

    # ----- msvcrt: strings and memory ----------------------------------------------------------------------------

    @msvcrt(3)
    def memcpy(self, destination, source, count):
        if count:
            self.write(destination, self.read(source, count))
        return destination

    @msvcrt(3)
    def memset(self, destination, value, count):
        if count:
            self.write(destination, bytes([value & 0xFF]) * count)
        return destination

    @msvcrt(1)
    def strlen(self, address):
        return len(self.read_cstr(address, 1 << 20))

    @msvcrt(3)
    def strncmp(self, first, second, count):
        for i in range(count):
            a, b = self.read(first + i, 1)[0], self.read(second + i, 1)[0]
            if a != b:
                return -1 if a < b else 1
            if a == 0:
                break
        return 0

    # ----- msvcrt: runtime ----------------------------------------------------------------------------------------

    @msvcrt(1)
    def _lock(self, number):
        self._locks += 1

    @msvcrt(1)
    def _unlock(self, number):
        if self._locks == 0:
            raise StandInFault(f"_unlock({number}) without a _lock")
        self._locks -= 1

    @msvcrt(0)
    def abort(self):
        said = self.stderr.decode("latin-1").strip()
        raise StandInFault("the guest called abort()" + (f" after writing: {said}" if said else ""))

    @msvcrt(1)
    def _amsg_exit(self, code):
        raise StandInFault(f"the guest's runtime gave up: _amsg_exit({code}), runtime error R6{code:03d}")

    # ----- files: KERNEL32 handles and msvcrt streams ---------------------------------------------------------------

    def _set_up_files(self):
        self._handles = {}  # handle value: _Handle
        self._next_handle = 0x100
        self._fds = {}  # CRT file descriptor: handle value
        self._streams = {}  # FILE address: _Stream
        iob = bytearray(FILE_SIZE * IOB_COUNT)
        for fd, flag in ((0, IOREAD), (1, IOWRT), (2, IOWRT)):
            struct.pack_into("<I", iob, FILE_SIZE * fd + FILE_FLAG_OFFSET, flag)
            struct.pack_into("<I", iob, FILE_SIZE * fd + FILE_FD_OFFSET, fd)
        self.write(STUB_DATA, iob)

    def _new_handle(self, fd, path):
        handle = self._next_handle
        self._next_handle += 4
        self._handles[handle] = _Handle(fd, path)
        return handle

    @property
    def open_files(self):
        """Host files the guest has open, through handles or streams."""
        return sorted(h.path for h in self._handles.values())

    @kernel32(7)
    def CreateFileA(self, name, access, share, security, disposition, flags, template):
        if disposition != OPEN_EXISTING or access not in (0, GENERIC_READ) or template:
            raise StandInFault(f"CreateFileA with access {access:#x}, disposition {disposition}: the harness serves "
                               "opening an existing file for reading or for its attributes")
        path = self.read_cstr(name)
        try:
            st = os.stat(path)
        except FileNotFoundError:
            parent = os.path.dirname(path) or b"."
            self.last_error = ERROR_FILE_NOT_FOUND if os.path.isdir(parent) else ERROR_PATH_NOT_FOUND
            return INVALID_HANDLE_VALUE
        except OSError:
            self.last_error = ERROR_PATH_NOT_FOUND
            return INVALID_HANDLE_VALUE
        if stat.S_ISDIR(st.st_mode) and not flags & FILE_FLAG_BACKUP_SEMANTICS:
            self.last_error = ERROR_ACCESS_DENIED  # a directory opens only with backup semantics
            return INVALID_HANDLE_VALUE
        try:
            fd = os.open(path, os.O_RDONLY if access else os.O_PATH)
        except PermissionError:
            self.last_error = ERROR_ACCESS_DENIED
            return INVALID_HANDLE_VALUE
        self.last_error = 0
        return self._new_handle(fd, path)

    @kernel32(1)
    def CloseHandle(self, handle):
        entry = self._handles.pop(handle, None)
        if entry is None:
            self.last_error = ERROR_INVALID_HANDLE
            return 0
        os.close(entry.fd)
        return 1

    @kernel32(1)
    def GetFileType(self, handle):
        if handle in CONSOLE_HANDLES.values():
            self.last_error = 0
            return FILE_TYPE_CHAR
        entry = self._handles.get(handle)
        if entry is None:
            self.last_error = ERROR_INVALID_HANDLE
            return FILE_TYPE_UNKNOWN
        self.last_error = 0
        mode = os.fstat(entry.fd).st_mode
        if stat.S_ISREG(mode) or stat.S_ISDIR(mode):
            return FILE_TYPE_DISK
        if stat.S_ISFIFO(mode) or stat.S_ISSOCK(mode):
            return FILE_TYPE_PIPE
        return FILE_TYPE_CHAR

    @kernel32(2)
    def GetFileInformationByHandle(self, handle, info):
        entry = self._handles.get(handle)
        if entry is None:
            self.last_error = ERROR_INVALID_HANDLE
            return 0
        st = os.fstat(entry.fd)
        attributes = FILE_ATTRIBUTE_DIRECTORY if stat.S_ISDIR(st.st_mode) else FILE_ATTRIBUTE_ARCHIVE
        if not st.st_mode & 0o222:
            attributes |= FILE_ATTRIBUTE_READONLY
        record = struct.pack("<IQQQIIIIII", attributes, filetime(st.st_ctime), filetime(st.st_atime),
                             filetime(st.st_mtime), st.st_dev & 0xFFFFFFFF, st.st_size >> 32,
                             st.st_size & 0xFFFFFFFF, st.st_nlink, st.st_ino >> 32 & 0xFFFFFFFF,
                             st.st_ino & 0xFFFFFFFF)
        self.write(info, record)
        self.last_error = 0
        return 1

    def _stream(self, address, function):
        stream = self._streams.get(address)
        if stream is None and STUB_DATA <= address < STUB_DATA + 3 * FILE_SIZE and address % FILE_SIZE == 0:
            fd = (address - STUB_DATA) // FILE_SIZE
            stream = _Stream(fd, fd == 0, fd != 0)
        if stream is None:
            raise StandInFault(f"{function} on {address:#x}, which is not an open FILE")
        return stream

    def _set_flag(self, address, bits):
        offset = address + FILE_FLAG_OFFSET
        self.write_u32(offset, self.read_u32(offset) | bits)

    def fail(self, function, call=1):
        """Makes a coming call of fread or fwrite on a file fail as on a failing
        disk: the call-th from now moves nothing and sets the stream's error
        indicator. The entry stays in failures until that call comes."""
        if function not in ("fread", "fwrite"):
            raise ValueError(f"{function} cannot be made to fail")
        self.failures[function] = call

    def _fails(self, function):
        left = self.failures.get(function)
        if left is None:
            return False
        if left > 1:
            self.failures[function] = left - 1
            return False
        del self.failures[function]
        return True

    @msvcrt(2)
    def fopen(self, name, mode):
        path, mode_text = self.read_cstr(name), self.read_cstr(mode)
        if mode_text not in (b"rb", b"wb", b"r", b"w"):
            raise StandInFault(f"fopen with mode {mode_text!r}: the harness serves rb and wb")
        writing = mode_text.startswith(b"w")
        slot = next((i for i in range(3, IOB_COUNT) if STUB_DATA + FILE_SIZE * i not in self._streams), None)
        if slot is None:
            return 0
        if os.path.isdir(path):
            return 0  # msvcrt opens a directory neither for reading nor for writing
        try:
            fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC if writing else os.O_RDONLY, 0o666)
        except OSError:
            return 0
        crt_fd = next(i for i in range(3, 2048) if i not in self._fds)
        self._fds[crt_fd] = self._new_handle(fd, path)
        address = STUB_DATA + FILE_SIZE * slot
        self.write(address, struct.pack("<8I", 0, 0, 0, IOWRT if writing else IOREAD, crt_fd, 0, 0, 0))
        self._streams[address] = _Stream(crt_fd, not writing, writing)
        return address

    @msvcrt(1)
    def fclose(self, address):
        stream = self._streams.pop(address, None)
        if stream is None:
            raise StandInFault(f"fclose on {address:#x}, which is not an open FILE")
        handle = self._fds.pop(stream.fd)
        self.CloseHandle(handle)
        self.write(address, bytes(FILE_SIZE))
        return 0

    @msvcrt(4)
    def fread(self, buffer, size, count, address):
        stream = self._stream(address, "fread")
        total = size * count
        if total == 0:
            return 0
        if not stream.readable or stream.fd > 2 and self._fails("fread"):
            self._set_flag(address, IOERR)
            return 0
        fd = self._handles[self._fds[stream.fd]].fd
        data = bytearray()
        while len(data) < total:
            chunk = os.read(fd, total - len(data))
            if not chunk:
                self._set_flag(address, IOEOF)
                break
            data += chunk
        self.write(buffer, data)
        return len(data) // size

    @msvcrt(4)
    def fwrite(self, buffer, size, count, address):
        stream = self._stream(address, "fwrite")
        data = self.read(buffer, size * count) if size * count else b""
        if not stream.writable or stream.fd > 2 and self._fails("fwrite"):
            self._set_flag(address, IOERR)
            return 0
        if stream.fd in (1, 2):
            (self.stdout if stream.fd == 1 else self.stderr).extend(data)
            return count
        os.write(self._handles[self._fds[stream.fd]].fd, data)
        return count

    @msvcrt(1)
    def feof(self, address):
        self._stream(address, "feof")
        return self.read_u32(address + FILE_FLAG_OFFSET) & IOEOF

    @msvcrt(1)
    def _fileno(self, address):
        return self._stream(address, "_fileno").fd

    @msvcrt(1)
    def _get_osfhandle(self, fd):
        if fd in CONSOLE_HANDLES:
            return CONSOLE_HANDLES[fd]
        return self._fds.get(fd, INVALID_HANDLE_VALUE)

    @msvcrt(3)
    def vfprintf(self, address, template, arguments):
        stream = self._stream(address, "vfprintf")
        text = self._format(self.read_cstr(template), arguments)
        if stream.fd not in (1, 2):
            raise StandInFault("vfprintf to a file, which the harness does not serve")
        (self.stdout if stream.fd == 1 else self.stderr).extend(text)
        return len(text)

    def _format(self, template, arguments):
        # The conversions the runtime's error reports use.
        out = bytearray()
        i = 0
        while i < len(template):
            c = template[i:i + 1]
            if c != b"%":
                out += c
                i += 1
                continue
            i += 1
            while template[i:i + 1] in (b"l", b"h"):
                i += 1
            conversion = template[i:i + 1]
            i += 1
            if conversion == b"%":
                out += b"%"
                continue
            value = self.read_u32(arguments)
            arguments += 4
            if conversion == b"d":
                out += str(value - (1 << 32) if value & 0x80000000 else value).encode()
            elif conversion == b"u":
                out += str(value).encode()
            elif conversion in (b"x", b"p"):
                out += (b"%08X" % value) if conversion == b"p" else (b"%x" % value)
            elif conversion == b"s":
                out += self.read_cstr(value)
            elif conversion == b"c":
                out += bytes([value & 0xFF])
            else:
                raise StandInFault(f"vfprintf conversion %{conversion.decode()} is not served")
        return bytes(out)
