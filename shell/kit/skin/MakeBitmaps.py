#!/usr/bin/env python3
"""Draws the pictures of the built-in skin as 24-bit BMP files.

Run from this folder after changing a colour; the BMP files are kept in the
source tree so the build needs no Python.
"""
import math
import struct


def bgr(color):
    """A 0x00BBGGRR colour as (b, g, r)."""
    return ((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF)


def write_bmp(name, width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        line = bytearray()
        for x in range(width):
            line += bytes(bgr(pixel(x, y)))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    with open(name, "wb") as f:
        f.write(header + info + data)


def blend(a, b, t):
    ca, cb = bgr(a), bgr(b)
    m = [round(ca[i] + (cb[i] - ca[i]) * t) for i in range(3)]
    return (m[0] << 16) | (m[1] << 8) | m[2]


def border(outer, band_from, band_to, inner, outside, size=45, indent=10, radius=4.5):
    def pixel(x, y):
        far = size - 1
        # Rounded outer corners.
        for cx, cy in ((radius, radius), (far - radius, radius), (radius, far - radius), (far - radius, far - radius)):
            if (x < radius if cx < size / 2 else x > far - radius) and (y < radius if cy < size / 2 else y > far - radius):
                r = math.hypot(x - cx, y - cy)
                if r > radius + 0.5:
                    return outside
                if r > radius - 0.5:
                    return outer
        d = min(x, y, far - x, far - y)
        if d == 0:
            return outer
        if d < indent - 1:
            return blend(band_from, band_to, (d - 1) / max(1, indent - 3))
        if d == indent - 1:
            return inner
        return 0xFFFFFF

    return pixel


def header_arrow(x, y):
    # A small downward arrow on the header colour: rows of 6, 4 and 2 pixels.
    row = y - 7
    if 0 <= row <= 2 and 6 + row <= x <= 11 - row:
        return 0x756657
    return 0xECE7E3


write_bmp("MDIChildBorder.bmp", 45, 45, border(0x8E7B6A, 0xD9D2CC, 0xECE7E3, 0xB9ACA2, 0xE8E1D9))
write_bmp("PageMonitorBorder.bmp", 45, 45, border(0xAF684E, 0xE3D9CF, 0xEEEAE3, 0xD3C7B8, 0xE8E1D9))
write_bmp("HeaderArrow.bmp", 18, 18, header_arrow)
