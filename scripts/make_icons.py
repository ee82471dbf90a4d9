#!/usr/bin/env python3
"""Draws the application icon (a white eighth note over a sound wave on a blue tile) as PNG files
at 16, 32 and 48 pixels into app/icons/. Run by hand when the design changes; the PNGs are kept
in the repository."""
import math
import pathlib
import struct
import zlib

SUPERSAMPLE = 8


def inside(x, y):
    """The colour at (x, y) of a 1 x 1 design, as (r, g, b, a), or None outside the tile."""
    # Rounded tile.
    r = 0.16
    cx, cy = min(max(x, r), 1 - r), min(max(y, r), 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return None
    white = (255, 255, 255, 255)
    # Note head: a tilted ellipse.
    hx, hy = x - 0.40, y - 0.70
    a = -0.45
    u = hx * math.cos(a) - hy * math.sin(a)
    v = hx * math.sin(a) + hy * math.cos(a)
    if (u / 0.15) ** 2 + (v / 0.10) ** 2 <= 1:
        return white
    # Stem.
    if 0.50 <= x <= 0.56 and 0.20 <= y <= 0.68:
        return white
    # Flag.
    if 0.56 <= x <= 0.78 and 0.20 <= y <= 0.50:
        t = (x - 0.56) / 0.22
        top = 0.20 + 0.18 * t * t
        if top <= y <= top + 0.10:
            return white
    # Wave along the bottom.
    wave = 0.86 + 0.04 * math.sin(x * 4 * math.pi)
    if abs(y - wave) <= 0.025 and 0.12 <= x <= 0.88:
        return (120, 210, 255, 255)
    shade = int(40 * y)
    return (43 - shade // 2, 87 - shade, 151 - shade, 255)


def render(size):
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = inside((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c:
                        for i in range(3):
                            acc[i] += c[i] * c[3]
                        acc[3] += c[3]
            alpha = acc[3] / (n * n)
            if acc[3]:
                row += bytes(int(acc[i] / acc[3] + 0.5) for i in range(3))
            else:
                row += bytes(3)
            row.append(int(alpha + 0.5))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    folder = pathlib.Path(__file__).resolve().parent.parent / "app" / "icons"
    folder.mkdir(parents=True, exist_ok=True)
    for size in (16, 32, 48):
        (folder / f"voxtrope-{size}.png").write_bytes(png(size, render(size)))
