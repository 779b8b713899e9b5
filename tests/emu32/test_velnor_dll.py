#!/usr/bin/python3
"""The 32-bit VelnorSDKdll.dll run instruction by instruction under emulation:
published vectors, OpenSSL and nettle as oracles, the refusals, the hash
lifecycle and the file calls on real host files, with reads and writes that
fail. Every export is called through Velnor.call and so through the
harness's one checked call.

VELNOR_DLL names the DLL. EMU32_LAYOUT chooses where things sit: "preferred"
(the default) loads the image at its preferred base with caller buffers
flush with an unmapped page at their end; "relocated" keeps the preferred
range taken and inaccessible, so the image is relocated and any address the
relocation missed faults, and has caller buffers flush with an unmapped page
at their start. The suite runs once in each."""
import os
import random
import struct
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "pe")]

import oracles  # noqa: E402
from check_pe import EXPORTS  # noqa: E402
from win32_emu import CallFault, Image, Process  # noqa: E402

DLL = os.environ.get("VELNOR_DLL", "")
LAYOUT = os.environ.get("EMU32_LAYOUT", "preferred")

AES, DES, TDES, ARC4, CAST128, BLOWFISH, TWOFISH = range(7)
SHA1, MD5, SHA256, SHA512, WHIRLPOOL = range(7, 12)
CIPHERS = range(7)
HASHES = range(7, 12)
BLOCK = {AES: 16, DES: 8, TDES: 8, ARC4: 1, CAST128: 8, BLOWFISH: 8, TWOFISH: 16}
DIGEST_SIZE = {SHA1: 20, MD5: 16, SHA256: 32, SHA512: 64, WHIRLPOOL: 64}
KEY_BITS = {  # shortest, between, longest accepted (CAST-128 at 80 bits and below has 12 rounds)
    AES: (128, 192, 256), DES: (64,), TDES: (192,), ARC4: (8, 136, 1024), CAST128: (40, 80, 88, 128),
    BLOWFISH: (32, 240, 448), TWOFISH: (128, 192, 256),
}
REFUSED_KEY_BITS = {
    AES: (64, 100, 129, 512), DES: (8, 56, 72, 128), TDES: (64, 128, 168, 200), ARC4: (4, 12, 1032),
    CAST128: (32, 36, 136), BLOWFISH: (24, 36, 456), TWOFISH: (64, 130, 160, 320),
}
ORDINAL = {name: ordinal for ordinal, name, _ in EXPORTS}
ARGUMENT_COUNT = {name: removed // 4 for _, name, removed in EXPORTS}
UNSET = struct.pack("<i", 0x5A5A5A5A)  # an output length the DLL has not written

h = bytes.fromhex

CIPHER_VECTORS = [  # (source, algorithm, key, plaintext, ciphertext)
    ("FIPS-197 C.1", AES, "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"),
    ("FIPS-197 C.2", AES, "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"),
    ("FIPS-197 C.3", AES, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"),
    ("DES worked example", DES, "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"),
    ("DES variable plaintext", DES, "0101010101010101", "8000000000000000", "95f8a5e5dd31d900"),
    ("SP 800-67 example", TDES, "0123456789abcdef23456789abcdef01456789abcdef0123",
     "5468652071756663" "6b2062726f776e20" "666f78206a756d70", "a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900"),
    ("RFC 6229 40-bit", ARC4, "0102030405", "00" * 32,
     "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"),
    ("RFC 6229 64-bit", ARC4, "0102030405060708", "00" * 16, "97ab8a1bf0afb96132f2f67258da15a8"),
    ("RFC 6229 128-bit", ARC4, "0102030405060708090a0b0c0d0e0f10", "00" * 16, "9ac7cc9a609d1ef7b2932899cde41b97"),
    ("RFC 2144 B.1 128-bit", CAST128, "0123456712345678234567893456789a", "0123456789abcdef", "238b4fe5847e44b2"),
    ("RFC 2144 B.1 80-bit", CAST128, "01234567123456782345", "0123456789abcdef", "eb6a711a2c02271b"),
    ("RFC 2144 B.1 40-bit", CAST128, "0123456712", "0123456789abcdef", "7ac816d16e9b302e"),
    ("Blowfish zero", BLOWFISH, "0000000000000000", "0000000000000000", "4ef997456198dd78"),
    ("Blowfish ones", BLOWFISH, "ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"),
    ("Blowfish third", BLOWFISH, "3000000000000000", "1000000000000001", "7d856f9a613063f2"),
    ("Twofish 128-bit", TWOFISH, "00" * 16, "00" * 16, "9f589f5cf6122c32b6bfec2f2ae8c35a"),
    ("Twofish 192-bit", TWOFISH, "0123456789abcdeffedcba98765432100011223344556677", "00" * 16,
     "cfd1d2e5a9be9cdf501f13b892bd2248"),
    ("Twofish 256-bit", TWOFISH, "0123456789abcdeffedcba987654321000112233445566778899aabbccddeeff", "00" * 16,
     "37527be0052334b89f0cfccae87cfa20"),
]

HASH_VECTORS = [  # (algorithm, message, digest)
    (SHA1, b"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"),
    (SHA1, b"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"),
    (SHA256, b"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
    (SHA256, b"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"),
    (SHA512, b"abc", "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"),
    (SHA512, b"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
             b"nopqrstu", "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
                         "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"),
    (MD5, b"", "d41d8cd98f00b204e9800998ecf8427e"),
    (MD5, b"a", "0cc175b9c0f1b6a831c399e269772661"),
    (MD5, b"abc", "900150983cd24fb0d6963f7d28e17f72"),
    (MD5, b"message digest", "f96b697d7cb7938d525a2f31aaf161d0"),
    (MD5, b"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"),
    (MD5, b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"),
    (MD5, b"1234567890" * 8, "57edf4a22be3c955ac49da2e2107b67a"),
    (WHIRLPOOL, b"", "19fa61d75522a4669b44e39c1d2e1726c530232130d407f89afee0964997f7a7"
                     "3e83be698b288febcf88e3e03c4f0757ea8964e59b63d93708b138cc42a66eb3"),
    (WHIRLPOOL, b"a", "8aca2602792aec6f11a67206531fb7d7f0dff59413145e6973c45001d0087b42"
                      "d11bc645413aeff63a42391a39145a591a92200d560195e53b478584fdae231a"),
    (WHIRLPOOL, b"abc", "4e2448a4c6f486bb16b6562c73b4020bf3043e3a731bce721ae1b303d97e6d4c"
                        "7181eebdb6c57e277d0e34957114cbd6c797fc9d95d8b582d225292076d4eef5"),
    (WHIRLPOOL, b"message digest", "378c84a4126e2dc6e56dcc7458377aac838d00032230f53ce1f5700c0ffb4d3b"
                                   "8421557659ef55c106b4b52ac5a4aaa692ed920052838f3362e86dbd37a8903e"),
    (WHIRLPOOL, b"abcdefghijklmnopqrstuvwxyz", "f1d754662636ffe92c82ebb9212a484a8d38631ead4238f5442ee13b8054e41b"
                                               "08bf2a9251c30b6a0b8aae86177ab4a6f68f673e7207865d5d9819a3dba4eb3b"),
]

# Message lengths on both sides of the padding borders of 64- and 128-byte blocks.
HASH_LENGTHS = (1, 55, 56, 57, 63, 64, 65, 111, 112, 113, 119, 120, 127, 128, 129, 200, 1000)

ERROR_TEXTS = [(0, b"OK"), (1, b"ERROR"), (2, b"Invalid Algorithm"), (3, b"Invalid Parameters"),
               (4, b"Invalid Keysize"), (5, b"File Open Error"), (6, b"File Write Error"),
               (7, b"File Read Error"), (8, b"unknown error"), (-1, b"unknown error")]


def rounded(algorithm, length):
    return -(-length // BLOCK[algorithm]) * BLOCK[algorithm]


def zero_filled(algorithm, data):
    return data.ljust(rounded(algorithm, len(data)), b"\0")


def signed(value):
    return value - (1 << 32) if value & 0x80000000 else value


def i32(data):
    return struct.unpack("<i", data)[0]


def cstr(path):
    return os.fsencode(path) + b"\0"


class Velnor:
    """One freshly loaded DLL in a process of its own."""

    def __init__(self, by_ordinal=False):
        self.process = Process(flush="start" if LAYOUT == "relocated" else "end")
        if LAYOUT == "relocated":
            image = Image.of(DLL)
            self.process.reserve(image.preferred, image.size)
        self.module = self.process.load_library(DLL)
        self.by_ordinal = by_ordinal
        self.called = set()

    def call(self, name, *args):
        """An export by name (or by ordinal), with its number of arguments."""
        if len(args) != ARGUMENT_COUNT[name]:
            raise TypeError(f"{name} takes {ARGUMENT_COUNT[name]} arguments")
        address = self.module.export(ORDINAL[name] if self.by_ordinal else name)
        if address is None:
            raise AssertionError(f"{name} is not exported")
        self.called.add(name)
        try:
            return signed(self.process.call(address, args, what=name))
        except CallFault:
            self.process.release_buffers()  # reported once, not again by every later call
            raise

    def unload(self):
        return self.process.free_library(self.module)

    def _done(self, *values):
        self.process.release_buffers()
        return values

    # Each helper gives back the result code and what the DLL wrote into
    # buffers of exactly the size it may fill.

    def encrypt(self, algorithm, key, data, init_key=1):
        p = self.process
        out, out_length = p.output(rounded(algorithm, len(data))), p.output(4, UNSET)
        key_address = p.input(key) if init_key else 0
        result = self.call("VelnorBufferEncrypt", algorithm, init_key, key_address, 8 * len(key) if init_key else 0,
                           p.input(data), out, len(data), out_length)
        return self._done(result, p.read(out, rounded(algorithm, len(data))), i32(p.read(out_length, 4)))

    def decrypt(self, algorithm, key, data, init_key=1):
        p = self.process
        out = p.output(len(data))
        key_address = p.input(key) if init_key else 0
        result = self.call("VelnorBufferDecrypt", algorithm, init_key, key_address, 8 * len(key) if init_key else 0,
                           p.input(data), out, len(data))
        return self._done(result, p.read(out, len(data)))

    def hash_full(self, algorithm, data):
        p = self.process
        digest, length = p.output(DIGEST_SIZE[algorithm]), p.output(4, UNSET)
        result = self.call("VelnorHashFullBuffer", algorithm, p.input(data), len(data), digest, length)
        return self._done(result, p.read(digest, DIGEST_SIZE[algorithm]), i32(p.read(length, 4)))

    def hash_init(self, algorithm):
        return self.call("VelnorBufferHashInit", algorithm)

    def hash_update(self, algorithm, data):
        return self._done(self.call("VelnorHashNextBlock", algorithm, self.process.input(data), len(data)))[0]

    def hash_final(self, algorithm, room=64):
        p = self.process
        digest, length = p.output(room), p.output(4, UNSET)
        result = self.call("VelnorHashGetResult", algorithm, digest, length)
        return self._done(result, p.read(digest, room), i32(p.read(length, 4)))

    def hash_pieces(self, algorithm, pieces):
        results = [self.hash_init(algorithm)] + [self.hash_update(algorithm, piece) for piece in pieces]
        result, digest, length = self.hash_final(algorithm, DIGEST_SIZE[algorithm])
        return results + [result], digest, length

    def bin_to_hex(self, data):
        p = self.process
        text = p.output(2 * len(data) + 1)
        result = self.call("VelnorBufBin2Hex", p.input(data), text, len(data))
        return self._done(result, p.read(text, 2 * len(data) + 1))

    def hex_to_bin(self, text, room):
        p = self.process
        out = p.output(room)
        result = self.call("VelnorHexBuf2Bin", p.input(text), out, len(text))
        return self._done(result, p.read(out, room))

    def error_text(self, code, room=32):
        p = self.process
        out = p.output(room)
        result = self.call("VelnorGetErrorStr", code, out)
        return self._done(result, p.read(out, room))

    def file_cipher(self, encrypt, algorithm, key, source, target, key_bits=None):
        p = self.process
        name = "VelnorFileEncrypt" if encrypt else "VelnorFileDecrypt"
        result = self.call(name, algorithm, p.input(key), 8 * len(key) if key_bits is None else key_bits,
                           p.input(cstr(source)), p.input(cstr(target)))
        return self._done(result)[0]

    def hash_file(self, algorithm, path):
        p = self.process
        digest, length = p.output(DIGEST_SIZE.get(algorithm, 64)), p.output(4, UNSET)
        result = self.call("VelnorHashFile", algorithm, p.input(cstr(path)), digest, length)
        return self._done(result, p.read(digest, DIGEST_SIZE.get(algorithm, 64)), i32(p.read(length, 4)))


def random_bytes(rng, n):
    return bytes(rng.getrandbits(8) for _ in range(n))


def unload(v):
    """DLL_PROCESS_DETACH at the end of a DLL's use: the entry point returns
    TRUE, and the runtime gives back what it took."""
    result = v.unload()
    p = v.process
    left = (p.heap_blocks, p.critical_sections, p.open_files)
    if (result, left) != (1, ({}, set(), [])):
        raise AssertionError(f"DLL_PROCESS_DETACH gave {result}, left heap, critical sections, files {left}")


class DllTestCase(unittest.TestCase):
    """Tests on one DLL loaded for the class, or on fresh loads of their own;
    every load is unloaded at the end."""

    @classmethod
    def setUpClass(cls):
        cls.v = Velnor()

    @classmethod
    def tearDownClass(cls):
        unload(cls.v)

    def fresh(self, **options):
        v = Velnor(**options)
        self.addCleanup(unload, v)
        return v


class LoadingAndCalling(DllTestCase):
    def test_exports_by_name_and_by_ordinal_are_one_function(self):
        for ordinal, name, _ in EXPORTS:
            with self.subTest(name):
                self.assertIsNotNone(self.v.module.export(name))
                self.assertEqual(self.v.module.export(name), self.v.module.export(ordinal))

    def exercise(self, v, directory):
        """A run through all twelve exports; what it observes."""
        plain = os.path.join(directory, "plain.bin")
        with open(plain, "wb") as f:
            f.write(b"twelve exports, one run" * 3)
        key = bytes(range(16))
        ciphertext = v.encrypt(AES, key, b"by name, by ordinal")
        return [
            v.bin_to_hex(b"\x00\x7f\xab"), v.hex_to_bin(b"007FAB", 3), v.error_text(5), ciphertext,
            v.decrypt(AES, key, ciphertext[1]), v.hash_full(SHA256, b"abc"), v.hash_pieces(MD5, [b"a", b"bc"]),
            v.file_cipher(True, TWOFISH, key, plain, plain + ".enc"),
            v.file_cipher(False, TWOFISH, key, plain + ".enc", plain + ".dec"),
            v.hash_file(WHIRLPOOL, plain + ".dec"),
        ]

    def test_every_export_called_by_ordinal_acts_as_by_name(self):
        observed = []
        for by_ordinal in (False, True):
            with tempfile.TemporaryDirectory() as directory:
                v = self.fresh(by_ordinal=by_ordinal)
                observed.append(self.exercise(v, directory))
                self.assertEqual(v.called, set(ORDINAL))
        self.assertEqual(observed[0], observed[1])
        self.assertEqual(observed[0][5][1], oracles.digest(SHA256, b"abc"))

    def test_image_sits_where_the_layout_puts_it(self):
        # Relocated, nothing is accessible at the preferred base: an address the
        # relocation missed faults in whichever test reaches it.
        preferred = Image.of(DLL).preferred
        if LAYOUT == "relocated":
            self.assertNotEqual(self.v.module.base, preferred)
        else:
            self.assertEqual(self.v.module.base, preferred)


class PublishedVectors(DllTestCase):
    def test_ciphers(self):
        for source, algorithm, key, plaintext, ciphertext in CIPHER_VECTORS:
            with self.subTest(source):
                key, plaintext, ciphertext = h(key), h(plaintext), h(ciphertext)
                self.assertEqual(self.v.encrypt(algorithm, key, plaintext), (0, ciphertext, len(ciphertext)))
                self.assertEqual(self.v.decrypt(algorithm, key, ciphertext), (0, plaintext))

    def test_hashes(self):
        for algorithm, message, digest in HASH_VECTORS:
            with self.subTest(algorithm=algorithm, message=message[:16]):
                expected = (0, h(digest), DIGEST_SIZE[algorithm])
                if message:
                    self.assertEqual(self.v.hash_full(algorithm, message), expected)
                    pieces = [message[:1], message[1:]] if len(message) > 1 else [message]
                else:
                    pieces = []
                results, *rest = self.v.hash_pieces(algorithm, pieces)
                self.assertEqual((results, tuple(rest)), ([0] * (len(pieces) + 2), expected[1:]))


class AgainstOracles(DllTestCase):
    def test_ciphers_at_every_key_length_class_and_data_length(self):
        rng = random.Random(11)
        for algorithm in CIPHERS:
            b = BLOCK[algorithm]
            for bits in KEY_BITS[algorithm]:
                for length in sorted({1, b, b + 3, 7 * b + 5, 37}):
                    with self.subTest(algorithm=algorithm, key_bits=bits, length=length):
                        key, data = random_bytes(rng, bits // 8), random_bytes(rng, length)
                        expected = oracles.cipher(algorithm, key, zero_filled(algorithm, data))
                        self.assertEqual(self.v.encrypt(algorithm, key, data), (0, expected, len(expected)))
                        self.assertEqual(self.v.decrypt(algorithm, key, expected), (0, zero_filled(algorithm, data)))

    def test_key_setup_carries_to_calls_with_init_key_0(self):
        rng = random.Random(12)
        for algorithm in CIPHERS:
            with self.subTest(algorithm=algorithm):
                key, data = random_bytes(rng, KEY_BITS[algorithm][-1] // 8), random_bytes(rng, 48)
                whole = oracles.cipher(algorithm, key, data)
                # Split calls equal one call: ECB blocks stand alone, the ARC4 stream carries on.
                first = self.v.encrypt(algorithm, key, data[:16])
                second = self.v.encrypt(algorithm, b"", data[16:], init_key=0)
                self.assertEqual((first[0], second[0], first[1] + second[1]), (0, 0, whole))
                if BLOCK[algorithm] > 1:
                    # One key setup serves both directions.
                    self.v.encrypt(algorithm, key, data[:8])
                    self.assertEqual(self.v.decrypt(algorithm, b"", whole, init_key=0), (0, data))

    def test_hashes_at_the_padding_borders_whole_and_in_pieces(self):
        rng = random.Random(13)
        for algorithm in HASHES:
            for length in HASH_LENGTHS:
                with self.subTest(algorithm=algorithm, length=length):
                    message = random_bytes(rng, length)
                    expected = oracles.digest(algorithm, message)
                    self.assertEqual(self.v.hash_full(algorithm, message), (0, expected, len(expected)))
                    cuts = sorted(rng.sample(range(1, length), min(3, length - 1))) if length > 1 else []
                    pieces = [message[a:b] for a, b in zip([0] + cuts, cuts + [length])]
                    results, digest, size = self.v.hash_pieces(algorithm, pieces)
                    self.assertEqual((set(results), digest, size), ({0}, expected, len(expected)))

    def test_hash_fed_a_byte_at_a_time(self):
        message = bytes(range(130))
        for algorithm in HASHES:
            with self.subTest(algorithm=algorithm):
                results, digest, _ = self.v.hash_pieces(algorithm, [message[i:i + 1] for i in range(len(message))])
                self.assertEqual((set(results), digest), ({0}, oracles.digest(algorithm, message)))


class HexAndTexts(DllTestCase):
    def test_bytes_to_hex_is_lower_case_and_terminated(self):
        data = bytes(range(256))
        self.assertEqual(self.v.bin_to_hex(data), (1, data.hex().encode() + b"\0"))

    def test_hex_to_bytes_reads_either_case(self):
        data = bytes(range(256))
        for text in (data.hex().encode(), data.hex().upper().encode()):
            self.assertEqual(self.v.hex_to_bin(text, 256), (1, data))

    def test_lengths_that_convert_nothing_write_nothing(self):
        p = self.v.process
        for name, length, expected in [("VelnorHexBuf2Bin", 3, 0), ("VelnorHexBuf2Bin", -3, 0),
                                       ("VelnorHexBuf2Bin", 0, 1), ("VelnorHexBuf2Bin", -2, 1),
                                       ("VelnorBufBin2Hex", 0, 1), ("VelnorBufBin2Hex", -1, 1)]:
            with self.subTest(name, length=length):
                out = p.output(8)
                self.assertEqual(self.v.call(name, p.input(b"abcdef01"), out, length), expected)
                self.assertEqual(p.read(out, 8), b"\xEE" * 8)
                p.release_buffers()

    def test_result_texts_are_copied_without_terminator(self):
        for code, text in ERROR_TEXTS:
            with self.subTest(code=code):
                self.assertEqual(self.v.error_text(code), (0, text + b"\xEE" * (32 - len(text))))


# The buffer calls' refusals: (case, algorithm, initKey, key, keyBits, input,
# output, length, output length, expected from encryption, from decryption).
# Pointers: True a good buffer, None null.
REFUSALS = [
    ("null key", AES, 1, None, 128, True, True, 16, True, 3, 3),
    ("zero key length", AES, 1, True, 0, True, True, 16, True, 3, 3),
    ("null input", AES, 1, True, 128, None, True, 16, True, 3, 3),
    ("null output", AES, 1, True, 128, True, None, 16, True, 3, 3),
    ("zero length", AES, 1, True, 128, True, True, 0, True, 3, 3),
    ("negative length", AES, 1, True, 128, True, True, -16, True, 3, 3),
    ("negative length, no key", ARC4, 0, None, 0, True, True, -1, True, 3, 3),
    ("null output length", AES, 1, True, 128, True, True, 16, None, 3, None),
    ("partial block to decrypt", AES, 1, True, 128, True, True, 17, True, None, 3),
    # Whole 8-byte blocks, not whole 16-byte ones.
    ("24 bytes to decrypt", AES, 1, True, 128, True, True, 24, True, None, 3),
    ("24 bytes to decrypt", TWOFISH, 1, True, 128, True, True, 24, True, None, 3),
    # Rounded up to whole blocks these no longer fit in 32 bits; the refusal
    # comes before the 64-byte buffers would be overrun.
    ("length 0x7FFFFFFF", AES, 1, True, 128, True, True, 0x7FFFFFFF, True, 3, 3),
    ("length 0x7FFFFFF1", TWOFISH, 1, True, 128, True, True, 0x7FFFFFF1, True, 3, 3),
    ("length 0x7FFFFFFF, no key", BLOWFISH, 0, None, 0, True, True, 0x7FFFFFFF, True, 3, 3),
    ("length 0x7FFFFFF9", DES, 1, True, 64, True, True, 0x7FFFFFF9, True, 3, 3),
    ("identifier 7", SHA1, 1, True, 128, True, True, 16, True, 2, 2),
    ("identifier -1", -1, 1, True, 128, True, True, 16, True, 2, 2),
    ("identifier 0x7FFFFFFF, no key", 0x7FFFFFFF, 0, None, 0, True, True, 16, True, 2, 2),
    ("refused key length", AES, 1, True, 100, True, True, 16, True, 4, 4),
    ("refused ARC4 key length", ARC4, 1, True, 12, True, True, 16, True, 4, 4),
    ("no key set up yet", CAST128, 0, None, 0, True, True, 16, True, 1, 1),
]

NOT_HASHES = (AES, TWOFISH, 12, -1)

# The hash calls' refusals: (case, identifiers, export, arguments after the
# identifier, expected). "data" is a 3-byte message, "path" a 3-byte file,
# "digest" and "size" the outputs; None is null.
HASH_REFUSALS = [
    ("update of length 0", HASHES, "VelnorHashNextBlock", ("data", 0), 3),
    ("update of negative length", HASHES, "VelnorHashNextBlock", ("data", -1), 3),
    ("update from null", HASHES, "VelnorHashNextBlock", (None, 3), 3),
    ("final into null", HASHES, "VelnorHashGetResult", (None, "size"), 3),
    ("final with a null size", HASHES, "VelnorHashGetResult", ("digest", None), 3),
    ("whole buffer of length 0", HASHES, "VelnorHashFullBuffer", ("data", 0, "digest", "size"), 3),
    ("whole buffer of negative length", HASHES, "VelnorHashFullBuffer", ("data", -3, "digest", "size"), 3),
    ("whole buffer from null", HASHES, "VelnorHashFullBuffer", (None, 3, "digest", "size"), 3),
    ("whole buffer into null", HASHES, "VelnorHashFullBuffer", ("data", 3, None, "size"), 3),
    ("whole buffer with a null size", HASHES, "VelnorHashFullBuffer", ("data", 3, "digest", None), 3),
    ("file from a null path", HASHES, "VelnorHashFile", (None, "digest", "size"), 3),
    ("file into null", HASHES, "VelnorHashFile", ("path", None, "size"), 3),
    ("file with a null size", HASHES, "VelnorHashFile", ("path", "digest", None), 3),
    # The arguments are tested before the identifier.
    ("update from null", NOT_HASHES, "VelnorHashNextBlock", (None, 3), 3),
    ("final into null", NOT_HASHES, "VelnorHashGetResult", (None, "size"), 3),
    ("init", NOT_HASHES, "VelnorBufferHashInit", (), 2),
    ("update", NOT_HASHES, "VelnorHashNextBlock", ("data", 3), 2),
    ("final", NOT_HASHES, "VelnorHashGetResult", ("digest", "size"), 2),
    ("whole buffer", NOT_HASHES, "VelnorHashFullBuffer", ("data", 3, "digest", "size"), 2),
    ("file", NOT_HASHES, "VelnorHashFile", ("path", "digest", "size"), 2),
]


class Refusals(DllTestCase):
    def setUp(self):
        self.v = self.fresh()  # no cipher has a key, no message is open

    def refused_call(self, encrypt, algorithm, init_key, key, key_bits, data, output, length, out_length):
        """Makes the call and gives its result and whether the output buffer
        and the output length are as they were."""
        p = self.v.process
        room = 64
        buffers = {
            "key": p.input(bytes(range(64))) if key else 0,
            "input": p.input(bytes(64)) if data else 0,
            "output": p.output(room) if output else 0,
            "length": p.output(4, UNSET) if out_length else 0,
        }
        args = [algorithm, init_key, buffers["key"], key_bits, buffers["input"], buffers["output"], length]
        if encrypt:
            result = self.v.call("VelnorBufferEncrypt", *args, buffers["length"])
        else:
            result = self.v.call("VelnorBufferDecrypt", *args)
        untouched = ((not output or p.read(buffers["output"], room) == b"\xEE" * room)
                     and (not out_length or p.read(buffers["length"], 4) == UNSET))
        p.release_buffers()
        return result, untouched

    def test_buffer_call_refusals_write_nothing(self):
        for case, *args, from_encrypt, from_decrypt in REFUSALS:
            for encrypt, expected in ((True, from_encrypt), (False, from_decrypt)):
                if expected is None:
                    continue
                with self.subTest(case, algorithm=args[0], encrypt=encrypt):
                    self.assertEqual(self.refused_call(encrypt, *args), (expected, True))

    def test_no_key_before_the_first_key_setup_of_each_cipher(self):
        for algorithm in CIPHERS:
            with self.subTest(algorithm=algorithm):
                for encrypt in (True, False):
                    self.assertEqual(self.refused_call(encrypt, algorithm, 0, None, 0, True, True, 16, True), (1, True))
                self.assertEqual(self.v.encrypt(algorithm, bytes(KEY_BITS[algorithm][0] // 8), bytes(16))[0], 0)

    def test_refused_key_lengths_set_up_no_key_and_keep_the_last(self):
        key = bytes(range(0x40, 0xC0))
        for algorithm in CIPHERS:
            with self.subTest(algorithm=algorithm):
                for bits in REFUSED_KEY_BITS[algorithm]:
                    for encrypt in (True, False):
                        self.assertEqual(self.refused_call(encrypt, algorithm, 1, True, bits, True, True, 16, True),
                                         (4, True), f"{bits}-bit key")
                        self.assertEqual(self.refused_call(encrypt, algorithm, 0, None, 0, True, True, 16, True),
                                         (1, True), f"after a {bits}-bit key")
                # The last key stays, and so does ARC4's place in its stream:
                # the calls after the refusals go on where the first stopped.
                good = key[:KEY_BITS[algorithm][0] // 8]
                expected = oracles.cipher(algorithm, good, bytes(32))
                self.assertEqual(self.v.encrypt(algorithm, good, bytes(16))[:2], (0, expected[:16]))
                for bits in REFUSED_KEY_BITS[algorithm]:
                    for encrypt in (True, False):
                        self.assertEqual(self.refused_call(encrypt, algorithm, 1, True, bits, True, True, 16, True),
                                         (4, True), f"{bits}-bit key after a good one")
                self.assertEqual(self.v.encrypt(algorithm, b"", bytes(16), init_key=0)[:2], (0, expected[16:]))

    def test_hash_lifecycle(self):
        for algorithm in HASHES:
            with self.subTest(algorithm=algorithm):
                v = self.v
                # Nothing open since load.
                self.assertEqual(v.hash_update(algorithm, b"abc"), 1)
                self.assertEqual(v.hash_final(algorithm), (1, b"\xEE" * 64, i32(UNSET)))
                # Open, fed, closed.
                self.assertEqual(v.hash_init(algorithm), 0)
                self.assertEqual(v.hash_update(algorithm, b"ab"), 0)
                self.assertEqual(v.hash_update(algorithm, b"c"), 0)
                result, digest, size = v.hash_final(algorithm)
                self.assertEqual((result, digest[:size], size), (0, oracles.digest(algorithm, b"abc"),
                                                                 DIGEST_SIZE[algorithm]))
                # Nothing open after the final.
                self.assertEqual(v.hash_final(algorithm), (1, b"\xEE" * 64, i32(UNSET)))
                self.assertEqual(v.hash_update(algorithm, b"abc"), 1)
                # A one-call hash starts a message of its own, replacing the open one.
                v.hash_init(algorithm)
                v.hash_update(algorithm, b"ab")
                self.assertEqual(v.hash_full(algorithm, b"xyz")[1], oracles.digest(algorithm, b"xyz"))
                self.assertEqual(v.hash_final(algorithm)[0], 1)

    def test_hash_call_refusals_write_nothing_and_keep_the_open_messages(self):
        v, p = self.v, self.v.process
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "abc")
            with open(path, "wb") as f:
                f.write(b"abc")
            for case, identifiers, name, arguments, expected in HASH_REFUSALS:
                for algorithm in identifiers:
                    with self.subTest(case, algorithm=algorithm):
                        for open_one in HASHES:
                            self.assertEqual((v.hash_init(open_one), v.hash_update(open_one, b"ab")), (0, 0))
                        digest, size = p.output(64), p.output(4, UNSET)
                        made = {"data": p.input(b"xyz"), "path": p.input(cstr(path)), "digest": digest, "size": size,
                                None: 0}
                        result = v.call(name, algorithm, *(made.get(a, a) for a in arguments))
                        self.assertEqual((result, p.read(digest, 64), p.read(size, 4)), (expected, b"\xEE" * 64, UNSET))
                        p.release_buffers()
                        for open_one in HASHES:
                            self.assertEqual(v.hash_update(open_one, b"c"), 0)
                            expected_digest = oracles.digest(open_one, b"abc")
                            self.assertEqual(v.hash_final(open_one, len(expected_digest)),
                                             (0, expected_digest, len(expected_digest)))


class Files(DllTestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def path(self, name, content=None):
        path = os.path.join(self.directory.name, name)
        if content is not None:
            with open(path, "wb") as f:
                f.write(content)
        return path

    @staticmethod
    def content(path):
        with open(path, "rb") as f:
            return f.read()

    def test_round_trip_equals_the_buffer_calls(self):
        rng = random.Random(21)
        data = random_bytes(rng, 2500)  # several 1024-byte chunks and a partial block
        for algorithm in CIPHERS:
            with self.subTest(algorithm=algorithm):
                key = random_bytes(rng, KEY_BITS[algorithm][-1] // 8)
                source, encrypted, decrypted = self.path("in", data), self.path("enc"), self.path("dec")
                self.assertEqual(self.v.file_cipher(True, algorithm, key, source, encrypted), 0)
                self.assertEqual(self.content(encrypted), self.v.encrypt(algorithm, key, data)[1])
                self.assertEqual(self.content(encrypted), oracles.cipher(algorithm, key, zero_filled(algorithm, data)))
                self.assertEqual(self.v.file_cipher(False, algorithm, key, encrypted, decrypted), 0)
                self.assertEqual(self.content(decrypted), zero_filled(algorithm, data))
        self.assertEqual(self.v.process.open_files, [])

    def test_hash_files(self):
        for length in (0, 1, 1024, 2500):
            data = bytes(i * 7 & 0xFF for i in range(length))
            source = self.path(f"data{length}", data)
            for algorithm in HASHES:
                with self.subTest(algorithm=algorithm, length=length):
                    expected = oracles.digest(algorithm, data)
                    self.assertEqual(self.v.hash_file(algorithm, source), (0, expected, len(expected)))
        self.assertEqual(self.v.hash_file(SHA1, self.path("missing"))[0], 5)
        self.assertEqual(self.v.hash_file(SHA1, self.directory.name)[0], 5)
        self.assertEqual(self.v.hash_update(SHA1, b"x"), 1)  # the failed call left no message open
        self.assertEqual(self.v.process.open_files, [])

    def test_refusals_leave_the_files_alone(self):
        key = bytes(range(16))
        seventeen, twenty_four = b"sixteen and one!x", b"three blocks of eight!!!"
        for case, encrypt, algorithm, source_content, make_target, expected in [
            ("output is the input", True, AES, seventeen, "same", 5),
            ("output is the input", False, ARC4, seventeen, "same", 5),
            ("output is a hard link to the input", True, AES, seventeen, "link", 5),
            ("output is a hard link to the input", False, ARC4, seventeen, "link", 5),
            ("input is a directory", True, AES, "directory", "file", 5),
            ("input is a directory", False, AES, "directory", "file", 5),
            ("input is missing", True, AES, "missing", "file", 5),
            ("output is a directory", True, AES, seventeen, "directory", 5),
            ("ciphertext is not whole blocks", False, AES, seventeen, "file", 7),
            ("ciphertext is not whole blocks", False, DES, seventeen, "file", 7),
            ("ciphertext is whole 8-byte blocks only", False, AES, twenty_four, "file", 7),
            ("ciphertext is whole 8-byte blocks only", False, TWOFISH, twenty_four, "file", 7),
            ("refused key length", True, BLOWFISH, seventeen, "file", 4),
        ]:
            with self.subTest(case, encrypt=encrypt, algorithm=algorithm):
                with tempfile.TemporaryDirectory() as directory:
                    source, target = os.path.join(directory, "in"), os.path.join(directory, "out")
                    if source_content == "directory":
                        os.mkdir(source)
                    elif source_content != "missing":
                        self.write(source, source_content)
                    if make_target == "same":
                        target = source
                    elif make_target == "link":
                        os.link(source, target)
                    elif make_target == "directory":
                        os.mkdir(target)
                    else:
                        self.write(target, b"kept")
                    key_bits = 24 if expected == 4 else KEY_BITS[algorithm][0]
                    self.assertEqual(self.v.file_cipher(encrypt, algorithm, key, source, target, key_bits), expected)
                    if isinstance(source_content, bytes):
                        self.assertEqual(self.content(source), source_content)
                    if make_target == "file":
                        self.assertEqual(self.content(target), b"kept")
        self.assertEqual(self.v.process.open_files, [])

    def test_stream_cipher_decrypts_any_length(self):
        source, target = self.path("in", b"seventeen bytes!!"), self.path("out", b"replaced")
        self.assertEqual(self.v.file_cipher(False, ARC4, b"key", source, target), 0)
        self.assertEqual(self.content(target), oracles.cipher(ARC4, b"key", b"seventeen bytes!!", encrypt=False))

    def test_failed_reads_and_writes(self):
        rng = random.Random(23)
        # 2500 bytes to encrypt or hash and 2560 to decrypt: three chunks each.
        plain, cipher_text = random_bytes(rng, 2500), random_bytes(rng, 2560)
        p = self.v.process
        for case, call, algorithm, function, which, expected in [
            ("first read", "encrypt", AES, "fread", 1, 7),
            ("third read", "encrypt", ARC4, "fread", 3, 7),
            ("second read", "decrypt", TWOFISH, "fread", 2, 7),
            ("first read", "hash", SHA1, "fread", 1, 7),
            ("second read", "hash", WHIRLPOOL, "fread", 2, 7),
            ("first write", "encrypt", DES, "fwrite", 1, 6),
            ("second write", "encrypt", AES, "fwrite", 2, 6),
            ("third write", "decrypt", BLOWFISH, "fwrite", 3, 6),
        ]:
            with self.subTest(case, call=call, algorithm=algorithm):
                source = self.path("in", cipher_text if call == "decrypt" else plain)
                target = self.path("out", b"replaced")
                p.fail(function, which)
                if call == "hash":
                    untouched = b"\xEE" * DIGEST_SIZE[algorithm]
                    self.assertEqual(self.v.hash_file(algorithm, source), (expected, untouched, i32(UNSET)))
                    self.assertEqual(self.v.hash_update(algorithm, b"x"), 1)  # no message left open
                else:
                    key = random_bytes(rng, KEY_BITS[algorithm][0] // 8)
                    self.assertEqual(self.v.file_cipher(call == "encrypt", algorithm, key, source, target), expected)
                    whole = (oracles.cipher(algorithm, key, zero_filled(algorithm, plain)) if call == "encrypt"
                             else oracles.cipher(algorithm, key, cipher_text, encrypt=False))
                    # The chunks before the failure stay written.
                    self.assertEqual(self.content(target), whole[:1024 * (which - 1)])
                self.assertEqual((p.failures, p.open_files), ({}, []))

    def test_file_calls_leave_open_messages_alone(self):
        rng = random.Random(24)
        data = bytearray(random_bytes(rng, 2560))
        # Zeros around each chunk border, so that a chunk that runs past its
        # buffer writes zeros over what lies behind it.
        for border in (1024, 2048):
            data[border - 32:border + 32] = bytes(64)
        source, target = self.path("in", data), self.path("out")
        message = b"open across file calls"
        for algorithm, file_hash in ((AES, SHA1), (DES, WHIRLPOOL)):
            with self.subTest(algorithm=algorithm, file_hash=file_hash):
                open_ones = [a for a in HASHES if a != file_hash]
                for a in open_ones:
                    self.assertEqual((self.v.hash_init(a), self.v.hash_update(a, message)), (0, 0))
                key = random_bytes(rng, KEY_BITS[algorithm][0] // 8)
                self.assertEqual(self.v.file_cipher(True, algorithm, key, source, target), 0)
                self.assertEqual(self.v.file_cipher(False, algorithm, key, source, target), 0)
                expected = oracles.digest(file_hash, bytes(data))
                self.assertEqual(self.v.hash_file(file_hash, source)[:2], (0, expected))
                for a in open_ones:
                    expected = oracles.digest(a, message)
                    self.assertEqual(self.v.hash_final(a, len(expected)), (0, expected, len(expected)))

    @staticmethod
    def write(path, content):
        with open(path, "wb") as f:
            f.write(content)


if __name__ == "__main__":
    if not os.path.isfile(DLL):
        sys.exit(f"VELNOR_DLL must name the 32-bit VelnorSDKdll.dll (is {DLL!r})")
    if LAYOUT not in ("preferred", "relocated"):
        sys.exit(f"EMU32_LAYOUT must be preferred or relocated (is {LAYOUT!r})")
    unittest.main(verbosity=2)
