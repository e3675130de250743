#!/usr/bin/env python3
"""Draws the welcome picture (a hand-held device, 204 x 272, 24 bits, uncompressed BMP) and the
program icon (32 x 32 and 16 x 16, 16 colours). Deterministic: the same bytes on every run.

usage: make_art.py OUT_DIR
"""
import os
import struct
import sys

# The standard 16-colour palette (RGB), index = colour number of the icon.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def inside_round_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x < right and top <= y < bottom):
        return False
    cx = min(max(x, left + radius), right - 1 - radius)
    cy = min(max(y, top + radius), bottom - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def handset_pixel(x, y, w, h):
    """Colour of the picture at (x, y), y from the top: a handset on a light backdrop."""
    s = w / 204.0
    body = (int(42 * s), int(18 * s), int(162 * s), int(256 * s), int(22 * s))
    if not inside_round_rect(x, y, *body):
        shade = 235 - (y * 40) // h
        return (shade, shade, 250)                         # backdrop, light blue fading down
    if inside_round_rect(x, y, int(58 * s), int(52 * s), int(146 * s), int(136 * s), int(4 * s)):
        g = 150 + (x + y) % 7
        return (70, g, 90)                                 # display
    if inside_round_rect(x, y, int(86 * s), int(30 * s), int(118 * s), int(38 * s), int(3 * s)):
        return (30, 30, 30)                                # earpiece
    for row in range(4):
        for col in range(3):
            kx = int((64 + col * 28) * s)
            ky = int((152 + row * 22) * s)
            if inside_round_rect(x, y, kx, ky, kx + int(20 * s), ky + int(14 * s), int(5 * s)):
                return (200, 200, 210)                     # keys
    return (50, 60, 80)                                    # casing


def bitmap_24(w, h):
    row_bytes = (w * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(h - 1, -1, -1):                         # bottom-up rows
        row = bytearray()
        for x in range(w):
            r, g, b = handset_pixel(x, y, w, h)
            row += bytes((b, g, r))
        pixels += row + b"\0" * (row_bytes - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


def nearest16(rgb):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(PALETTE16[i], rgb)))


def icon_image(size):
    """One 4-bit icon image: BITMAPINFOHEADER, palette, XOR bits, AND mask (all opaque)."""
    xor = bytearray()
    row_bytes = ((size * 4 + 31) // 32) * 4
    for y in range(size - 1, -1, -1):
        row = bytearray()
        for x in range(0, size, 2):
            hi = nearest16(handset_pixel(x * 204 // size, y * 272 // size, 204, 272))
            lo = nearest16(handset_pixel((x + 1) * 204 // size, y * 272 // size, 204, 272))
            row.append((hi << 4) | lo)
        xor += row + b"\0" * (row_bytes - len(row))
    and_row = ((size + 31) // 32) * 4
    mask = b"\0" * (and_row * size)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0,
                       16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE16)
    return info + palette + bytes(xor) + mask


def icon_file(sizes):
    images = [icon_image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "welcome.bmp"), "wb") as f:
        f.write(bitmap_24(204, 272))
    with open(os.path.join(out_dir, "setup.ico"), "wb") as f:
        f.write(icon_file([32, 16]))


if __name__ == "__main__":
    main()
