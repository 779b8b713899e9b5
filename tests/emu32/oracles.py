"""Independent implementations to check the emulated DLL against: OpenSSL's
EVP interface (with the legacy provider for DES, ARC4, CAST-128, Blowfish and
Whirlpool) and nettle for Twofish, both through ctypes."""
import ctypes
import ctypes.util

_crypto = ctypes.CDLL(ctypes.util.find_library("crypto") or "libcrypto.so.3")
_nettle = ctypes.CDLL(ctypes.util.find_library("nettle") or "libnettle.so.8")

_p, _s, _i = ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int
for name, restype, argtypes in (
        ("OSSL_PROVIDER_load", _p, [_p, _s]),
        ("EVP_CIPHER_fetch", _p, [_p, _s, _s]),
        ("EVP_CIPHER_free", None, [_p]),
        ("EVP_CIPHER_CTX_new", _p, []),
        ("EVP_CIPHER_CTX_free", None, [_p]),
        ("EVP_CipherInit_ex", _i, [_p, _p, _p, _s, _s, _i]),
        ("EVP_CIPHER_CTX_set_key_length", _i, [_p, _i]),
        ("EVP_CIPHER_CTX_set_padding", _i, [_p, _i]),
        ("EVP_CipherUpdate", _i, [_p, _p, ctypes.POINTER(_i), _s, _i]),
        ("EVP_CipherFinal_ex", _i, [_p, _p, ctypes.POINTER(_i)]),
        ("EVP_MD_fetch", _p, [_p, _s, _s]),
        ("EVP_MD_free", None, [_p]),
        ("EVP_Digest", _i, [_s, ctypes.c_size_t, _p, ctypes.POINTER(ctypes.c_uint), _p, _p])):
    function = getattr(_crypto, name)
    function.restype, function.argtypes = restype, argtypes

for name in ("nettle_twofish_encrypt", "nettle_twofish_decrypt"):
    getattr(_nettle, name).argtypes = [_p, ctypes.c_size_t, _p, _s]
_nettle.nettle_twofish_set_key.argtypes = [_p, ctypes.c_size_t, _s]

# Naming any provider turns off the implicit default one, so both are loaded.
for provider in (b"default", b"legacy"):
    if not _crypto.OSSL_PROVIDER_load(None, provider):
        raise RuntimeError(f"OpenSSL provider {provider.decode()} does not load")

TWOFISH_CONTEXT_SIZE = 4 * (40 + 4 * 256)  # struct twofish_ctx: 40 subkeys, four S-boxes


def _openssl_cipher(name, key, data, encrypt):
    cipher = _crypto.EVP_CIPHER_fetch(None, name.encode(), None)
    if not cipher:
        raise RuntimeError(f"OpenSSL has no {name}")
    ctx = _crypto.EVP_CIPHER_CTX_new()
    try:
        out = ctypes.create_string_buffer(len(data) + 32)
        n, tail = _i(0), _i(0)
        # The key length is set before the key: variable-length keys are not padded.
        ok = (_crypto.EVP_CipherInit_ex(ctx, cipher, None, None, None, int(encrypt)) == 1
              and _crypto.EVP_CIPHER_CTX_set_key_length(ctx, len(key)) == 1
              and _crypto.EVP_CipherInit_ex(ctx, None, None, key, None, int(encrypt)) == 1
              and _crypto.EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
              and _crypto.EVP_CipherUpdate(ctx, out, ctypes.byref(n), data, len(data)) == 1
              and _crypto.EVP_CipherFinal_ex(ctx, ctypes.byref(out, n.value), ctypes.byref(tail)) == 1)
        if not ok:
            raise RuntimeError(f"OpenSSL {name} refused a {8 * len(key)}-bit key or {len(data)} bytes")
        return out.raw[:n.value + tail.value]
    finally:
        _crypto.EVP_CIPHER_CTX_free(ctx)
        _crypto.EVP_CIPHER_free(cipher)


def _twofish(key, data, encrypt):
    ctx = ctypes.create_string_buffer(TWOFISH_CONTEXT_SIZE)
    _nettle.nettle_twofish_set_key(ctx, len(key), key)
    out = ctypes.create_string_buffer(len(data))
    (_nettle.nettle_twofish_encrypt if encrypt else _nettle.nettle_twofish_decrypt)(ctx, len(data), out, data)
    return out.raw


CIPHERS = {  # identifier: OpenSSL name for a key of this many bytes, or None for nettle
    0: lambda key: f"AES-{8 * len(key)}-ECB",
    1: lambda key: "DES-ECB",
    2: lambda key: "DES-EDE3-ECB",
    3: lambda key: "RC4",
    4: lambda key: "CAST5-ECB",
    5: lambda key: "BF-ECB",
    6: None,
}


def cipher(algorithm, key, data, encrypt=True):
    """ECB (or the ARC4 stream) of whole blocks; the caller zero-fills."""
    if CIPHERS[algorithm] is None:
        return _twofish(key, data, encrypt)
    return _openssl_cipher(CIPHERS[algorithm](key), key, data, encrypt)


HASHES = {7: "SHA1", 8: "MD5", 9: "SHA256", 10: "SHA512", 11: "WHIRLPOOL"}


def digest(algorithm, data):
    md = _crypto.EVP_MD_fetch(None, HASHES[algorithm].encode(), None)
    if not md:
        raise RuntimeError(f"OpenSSL has no {HASHES[algorithm]}")
    try:
        out = ctypes.create_string_buffer(64)
        size = ctypes.c_uint(0)
        if _crypto.EVP_Digest(data, len(data), out, ctypes.byref(size), md, None) != 1:
            raise RuntimeError(f"OpenSSL {HASHES[algorithm]} failed")
        return out.raw[:size.value]
    finally:
        _crypto.EVP_MD_free(md)
