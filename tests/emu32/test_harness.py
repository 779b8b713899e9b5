#!/usr/bin/python3
"""The emulation harness reports a broken call instead of passing it: each
export of the test's own faulty DLL breaks one rule of a 32-bit Windows call,
and the checked call must name it, with caller buffers flush with an unmapped
page at their end and at their start. The same exports called correctly pass,
so the checks are seen to pass as well as to fail.

EMU32_FAULTY_DLL names the faulty DLL."""
import os
import struct
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from win32_emu import FILE_FLAG_OFFSET, IOERR, PAGE, CallFault, LoadError, Process  # noqa: E402

FAULTY_DLL = os.environ.get("EMU32_FAULTY_DLL", "")

# Where each report comes from: buffers flush with an unmapped page at their
# end ("end") or start ("start"), or either way. A read across a buffer's
# guarded end goes unseen: the layout that is flush at that end reports it.
FAULTS = [  # (flush, export, arguments, what the report says)
    ("either", "CdeclSum", (2, 3),
     r"the callee removed 0 bytes of arguments, a stdcall callee of 2 arguments removes 8"),
    ("either", "Clobber", (0,), r"EBX not preserved"),
    ("either", "Clobber", (1,), r"ESI not preserved"),
    ("either", "Clobber", (2,), r"EDI not preserved"),
    ("either", "Clobber", (3,), r"EBP not preserved"),
    ("either", "Clobber", (4,), r"returned with the direction flag set"),
    ("either", "CallAbort", (), r"the guest called abort\(\)"),
    ("either", "CallUnserved", (), r"called kernel32\.dll!GetTickCount, which the harness does not serve"),
    ("either", "WriteAboveArguments", (7,), r"wrote into the caller's frame above its arguments"),
    ("either", "WriteAt", ("input", 0, 0x41), r"changed the caller's input at 0x[0-9a-f]+ \(first at \+0\)"),
    ("end", "Overrun", ("output", 16), r"write of 1 bytes at 0x[0-9a-f]+, past the end of a caller buffer"),
    ("start", "Overrun", ("output", 16), r"wrote past the end of the caller buffer at 0x[0-9a-f]+ \(the farthest "
                                         r"byte 1 after it\)"),
    ("end", "WriteAt", ("output", -1, 0x41), r"wrote in front of the caller buffer at 0x[0-9a-f]+ \(the nearest "
                                             r"byte 1 before it\)"),
    ("start", "WriteAt", ("output", -1, 0x41), r"write of 1 bytes at 0x[0-9a-f]+, in front of a caller buffer"),
    ("end", "ReadAt", ("output", 16), r"read of 1 bytes at 0x[0-9a-f]+, past the end of a caller buffer"),
    ("start", "ReadAt", ("output", -1), r"read of 1 bytes at 0x[0-9a-f]+, in front of a caller buffer"),
]
FLUSHES = ("end", "start")


class CallChecker(unittest.TestCase):
    def load(self, flush="end"):
        process = Process(flush=flush)
        return process, process.load_library(FAULTY_DLL, strict_imports=False)

    def test_an_unserved_import_stops_the_load(self):
        with self.assertRaisesRegex(LoadError, r"does not serve: kernel32\.dll!GetTickCount$"):
            Process().load_library(FAULTY_DLL)

    def test_correct_calls_pass(self):
        for flush in FLUSHES:
            with self.subTest(flush=flush):
                process, module = self.load(flush)
                self.assertEqual(process.call(module.export("Sum"), (2, 3)), 5)
                self.assertEqual(process.call(module.export(6), (-7, 3)), 0xFFFFFFFC)
                self.assertEqual(process.call(module.export("Clobber"), (5,)), 5)
                buffer = process.output(17)
                process.call(module.export("Overrun"), (buffer, 16))
                self.assertEqual(process.read(buffer, 17), bytes(range(17)))
                data = process.input(b"first and last")
                self.assertEqual([process.call(module.export("ReadAt"), (data, i)) for i in (0, 13)], [0x66, 0x74])
                process.call(module.export("WriteAt"), (buffer, 0, 0x41))
                self.assertEqual(process.read(buffer, 1), b"A")

    def test_each_fault_is_reported(self):
        for flush, name, args, report in FAULTS:
            for layout in FLUSHES if flush == "either" else (flush,):
                with self.subTest(name, args=args, flush=layout):
                    process, module = self.load(layout)
                    made = {"input": lambda: process.input(bytes(range(1, 17))), "output": lambda: process.output(16)}
                    with self.assertRaises(CallFault) as caught:
                        process.call(module.export(name), [made[a]() if a in made else a for a in args], what=name)
                    self.assertRegex(str(caught.exception), report)
                    self.assertTrue(str(caught.exception).startswith(name))

    def test_a_cdecl_call_of_the_cdecl_export_passes(self):
        process, module = self.load()
        self.assertEqual(process.call(module.export("CdeclSum"), (2, 3), stdcall=False), 5)


PAGE_EXECUTE_READ, PAGE_EXECUTE_READWRITE = 0x20, 0x40
MEM_COMMIT, MEM_FREE, MEM_IMAGE = 0x1000, 0x10000, 0x1000000
OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, FILE_FLAG_BACKUP_SEMANTICS = 3, 0x80, 0x02000000
INVALID_HANDLE_VALUE, FILE_ATTRIBUTE_DIRECTORY = 0xFFFFFFFF, 0x10


class StandIns(unittest.TestCase):
    """The stand-ins answer as Windows does where the DLL relies on it, each
    called through its stub as the guest calls it."""

    def setUp(self):
        self.process = Process()
        self.module = self.process.load_library(FAULTY_DLL, strict_imports=False)

    def api(self, dll, name, *args):
        p = self.process
        return p.call(p.import_address(dll, name), args, stdcall=dll == "kernel32.dll", what=name)

    def kernel32(self, name, *args):
        return self.api("kernel32.dll", name, *args)

    def msvcrt(self, name, *args):
        return self.api("msvcrt.dll", name, *args)

    def query(self, address):
        info = self.process.output(28)
        self.assertEqual(self.kernel32("VirtualQuery", address, info, 28), 28)
        return struct.unpack("<7I", self.process.read(info, 28))

    def test_virtual_query_and_protect_follow_the_memory_map(self):
        page = self.module.entry & ~(PAGE - 1)
        base, allocation, _, size, state, protect, kind = self.query(self.module.entry)
        self.assertEqual((base, allocation, state, protect, kind),
                         (page, self.module.base, MEM_COMMIT, PAGE_EXECUTE_READ, MEM_IMAGE))
        old = self.process.output(4)
        self.assertEqual(self.kernel32("VirtualProtect", self.module.entry, 1, PAGE_EXECUTE_READWRITE, old), 1)
        self.assertEqual(self.process.read_u32(old), PAGE_EXECUTE_READ)
        self.assertEqual(self.query(page)[3:6], (PAGE, MEM_COMMIT, PAGE_EXECUTE_READWRITE))
        self.assertEqual(self.query(page + PAGE)[5], PAGE_EXECUTE_READ)
        self.assertEqual(self.query(0x20000)[4], MEM_FREE)

    def handle(self, path, flags=FILE_ATTRIBUTE_NORMAL):
        name = self.process.input(os.fsencode(path) + b"\0")
        return self.kernel32("CreateFileA", name, 0, 7, 0, OPEN_EXISTING, flags, 0)

    def information(self, handle):
        """(attributes, volume, size, links, index) of an open handle."""
        info = self.process.output(52)
        self.assertEqual(self.kernel32("GetFileInformationByHandle", handle, info), 1)
        fields = struct.unpack("<I24xIIIIII", self.process.read(info, 52))
        attributes, volume, size_high, size_low, links, index_high, index_low = fields
        return attributes, volume, size_high << 32 | size_low, links, index_high << 32 | index_low

    def test_file_identity_from_device_and_inode(self):
        with tempfile.TemporaryDirectory() as directory:
            first, link, other = (os.path.join(directory, n) for n in ("first", "link", "other"))
            for path in (first, other):
                with open(path, "wb") as f:
                    f.write(b"ten bytes!")
            os.link(first, link)
            handles = [self.handle(p) for p in (first, link, other)]
            self.assertEqual([self.kernel32("GetFileType", h) for h in handles], [1, 1, 1])  # FILE_TYPE_DISK
            found = [self.information(h) for h in handles]
            st = os.stat(first)
            self.assertEqual(found[0], (0x20, st.st_dev & 0xFFFFFFFF, 10, 2, st.st_ino))
            self.assertEqual(found[0], found[1])
            self.assertNotEqual(found[0][4], found[2][4])
            for h in handles:
                self.assertEqual(self.kernel32("CloseHandle", h), 1)
            self.assertEqual(self.kernel32("CloseHandle", handles[0]), 0)
            self.assertEqual(self.kernel32("GetLastError"), 6)  # ERROR_INVALID_HANDLE

            # A directory opens only with backup semantics; a missing file not at all.
            self.assertEqual(self.handle(directory), INVALID_HANDLE_VALUE)
            self.assertEqual(self.kernel32("GetLastError"), 5)  # ERROR_ACCESS_DENIED
            folder = self.handle(directory, FILE_FLAG_BACKUP_SEMANTICS)
            self.assertTrue(self.information(folder)[0] & FILE_ATTRIBUTE_DIRECTORY)
            self.assertEqual(self.handle(os.path.join(directory, "missing")), INVALID_HANDLE_VALUE)
            self.assertEqual(self.kernel32("GetLastError"), 2)  # ERROR_FILE_NOT_FOUND
            self.kernel32("CloseHandle", folder)

    def test_streams_on_host_files(self):
        p = self.process
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "data")
            name, read, write = (p.input(os.fsencode(path) + b"\0"), p.input(b"rb\0"), p.input(b"wb\0"))
            stream = self.msvcrt("fopen", name, write)
            data = p.input(b"ten bytes!")
            self.assertEqual(self.msvcrt("fwrite", data, 1, 10, stream), 10)
            self.assertEqual(self.msvcrt("fclose", stream), 0)

            stream = self.msvcrt("fopen", name, read)
            handle = self.msvcrt("_get_osfhandle", self.msvcrt("_fileno", stream))
            self.assertEqual(self.information(handle)[2], 10)
            out = p.output(16)
            self.assertEqual((self.msvcrt("fread", out, 1, 8, stream), self.msvcrt("feof", stream) != 0), (8, False))
            self.assertEqual((self.msvcrt("fread", out, 1, 8, stream), self.msvcrt("feof", stream) != 0), (2, True))
            self.assertEqual(p.read(out, 2), b"s!")
            self.assertEqual(self.msvcrt("fclose", stream), 0)
            self.assertEqual(p.open_files, [])
            # msvcrt opens a directory neither way.
            folder = p.input(os.fsencode(directory) + b"\0")
            self.assertEqual((self.msvcrt("fopen", folder, read), self.msvcrt("fopen", folder, write)), (0, 0))

    def test_reads_and_writes_fail_on_request(self):
        p = self.process
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "data")
            name, read, write = (p.input(os.fsencode(path) + b"\0"), p.input(b"rb\0"), p.input(b"wb\0"))
            data, out = p.input(b"ten bytes!"), p.output(16)
            stream = self.msvcrt("fopen", name, write)
            p.fail("fwrite", 2)
            self.assertEqual([self.msvcrt("fwrite", data, 1, 10, stream) for _ in range(3)], [10, 0, 10])
            self.assertTrue(p.read_u32(stream + FILE_FLAG_OFFSET) & IOERR)
            self.msvcrt("fclose", stream)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), b"ten bytes!" * 2)

            stream = self.msvcrt("fopen", name, read)
            p.fail("fread")
            self.assertEqual((self.msvcrt("fread", out, 1, 16, stream), self.msvcrt("feof", stream)), (0, 0))
            self.assertTrue(p.read_u32(stream + FILE_FLAG_OFFSET) & IOERR)
            self.assertEqual(p.read(out, 16), b"\xEE" * 16)
            self.assertEqual(self.msvcrt("fread", out, 1, 16, stream), 16)
            self.msvcrt("fclose", stream)
            self.assertEqual(p.failures, {})


if __name__ == "__main__":
    if not os.path.isfile(FAULTY_DLL):
        sys.exit(f"EMU32_FAULTY_DLL must name the test's faulty DLL (is {FAULTY_DLL!r})")
    unittest.main(verbosity=2)
