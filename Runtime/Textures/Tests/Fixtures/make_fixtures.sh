#!/usr/bin/env bash
# Rebuilds the decoder fixtures with Debian's tools (etc1tool, astcenc; scripts/setup.sh installs
# both): a generated gradient picture is encoded, and each tool's own decode is kept beside it.
set -euo pipefail
cd "$(dirname "$0")"
python3 - <<'PY'
import struct, zlib
def png(path, w, h, alpha):
    rows = b""
    for y in range(h):
        rows += b"\0"
        for x in range(w):
            r = (x * 255) // max(w - 1, 1); g = (y * 255) // max(h - 1, 1); b = ((x ^ y) * 37) & 255
            rows += bytes([r, g, b] + ([(x * 16 + y * 8) & 255] if alpha else []))
    def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6 if alpha else 2, 0, 0, 0)
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
png("gradient16.png", 16, 16, False)
png("gradient12.png", 12, 12, True)
PY
etc1tool gradient16.png --encode -o gradient16.pkm
etc1tool gradient16.pkm --decode -o gradient16_etc1tool.png
astcenc -cl gradient12.png gradient12_5x5.astc 5x5 -medium -silent
astcenc -dl gradient12_5x5.astc gradient12_astcenc.png -silent
rm gradient16.png gradient12.png
