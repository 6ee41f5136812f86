#!/usr/bin/env python3
"""Writes a PNG again with its image data unfiltered and stored rather than deflated.

    stored_png.py SOURCE.png TARGET.png

The pixels stay the same: each scanline is taken back to its raw bytes (filter type None) and
the deflate stream holds them in stored blocks, so decoding is a copy. The window's pictures are
compiled into the program this way, and rcc deflates them once more; at 100 % the window shows
the pixels pixels.py writes instead, which reads PNGs with the functions here. Interlaced
pictures keep their filters.
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    pos = len(SIGNATURE)
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError("bad checksum in chunk %r" % kind)
        yield kind, body
        pos += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfiltered(image, header):
    """The scanlines of `image` (filtered, as in the IDAT stream) with filter type None."""
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if interlace:
        return image
    bits = CHANNELS[colour] * depth
    bpp = max(1, bits // 8)
    stride = (width * bits + 7) // 8
    out = bytearray()
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = image[start]
        row = bytearray(image[start + 1:start + 1 + stride])
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(a, b, c)) & 0xFF
            elif kind != 0:
                raise ValueError("unknown filter type %d in row %d" % (kind, y))
        out.append(0)
        out += row
        previous = row
    return bytes(out)


def read(source):
    """The chunks of the PNG file `source`, as (kind, body) pairs, and the body of its IHDR."""
    with open(source, "rb") as f:
        data = f.read()
    if not data.startswith(SIGNATURE):
        raise ValueError("%s is not a PNG file" % source)
    parts = list(chunks(data))
    return parts, next(body for kind, body in parts if kind == b"IHDR")


def main(source, target):
    parts, header = read(source)
    image = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    image = unfiltered(image, header)
    stored = zlib.compressobj(0)
    stored = stored.compress(image) + stored.flush()
    out = [SIGNATURE]
    written = False
    for kind, body in parts:
        if kind != b"IDAT":
            out.append(chunk(kind, body))
        elif not written:
            out.append(chunk(b"IDAT", stored))
            written = True
    with open(target, "wb") as f:
        f.write(b"".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: stored_png.py SOURCE.png TARGET.png")
    main(sys.argv[1], sys.argv[2])
