#!/usr/bin/env python3
"""Writes the pixels of PNG pictures as a C++ table, in the layout the window draws them from.

    pixels.py OUTPUT.cpp NAME=SOURCE.png...

Each picture becomes an array the program shows without decoding or copying it: a palette
picture as one byte per pixel and its colours, transparent ones included
(QImage::Format_Indexed8), a true-colour one as one 0xffRRGGBB word per pixel
(QImage::Format_RGB32), the layouts Qt's PNG reader gives. NAME is the resource name the window
asks for (":/background.png"). Only 8-bit palette pictures and 8-bit RGB pictures without
transparency, none interlaced, are taken; any other is left out, and the window decodes its PNG
instead.
"""
import struct
import sys
import zlib

from stored_png import read, unfiltered


def decoded(source):
    """(width, height, indexed, pixels, colours) of `source`, or None if it is left out."""
    parts, header = read(source)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    transparent = any(kind == b"tRNS" for kind, _ in parts)
    if depth != 8 or colour not in (2, 3) or interlace or (transparent and colour != 3):
        return None
    rows = unfiltered(zlib.decompress(b"".join(b for k, b in parts if k == b"IDAT")), header)
    channels = 1 if colour == 3 else 3
    stride = width * channels
    lines = [rows[y * (stride + 1) + 1:(y + 1) * (stride + 1)] for y in range(height)]
    if colour == 3:
        palette = next(body for kind, body in parts if kind == b"PLTE")
        alpha = next((body for kind, body in parts if kind == b"tRNS"), b"")
        colours = [((alpha[i // 3] if i // 3 < len(alpha) else 0xFF) << 24) | (palette[i] << 16)
                   | (palette[i + 1] << 8) | palette[i + 2] for i in range(0, len(palette), 3)]
        return width, height, True, b"".join(lines), colours
    words = []
    for line in lines:
        words += [0xFF000000 | (line[i] << 16) | (line[i + 1] << 8) | line[i + 2]
                  for i in range(0, stride, 3)]
    return width, height, False, words, []


def array(kind, name, values, per_line, form):
    out = ["alignas(16) const %s %s[] = {" % (kind, name)]
    for i in range(0, len(values), per_line):
        out.append("    " + ", ".join(form % v for v in values[i:i + per_line]) + ",")
    out.append("};")
    return out


def main(target, pictures):
    out = ["// Written by assets/pixels.py from the window's pictures; not to be edited.",
           '#include "pixels.h"', "", "namespace quillmark::pixels {", "namespace {", ""]
    entries = []
    for n, item in enumerate(pictures):
        name, source = item.split("=", 1)
        picture = decoded(source)
        if picture is None:
            continue
        width, height, indexed, pixels, colours = picture
        if indexed:
            # Each scanline of a QImage starts on a 32-bit boundary.
            stride = (width + 3) // 4 * 4
            padded = b"".join(pixels[y * width:(y + 1) * width] + bytes(stride - width)
                              for y in range(height))
            out += array("unsigned char", "data%d" % n, list(padded), 24, "%d")
            out += array("std::uint32_t", "colours%d" % n, colours, 6, "0x%08x")
            entries.append('    {"%s", %d, %d, %d, true, data%d, colours%d, %d},'
                           % (name, width, height, stride, n, n, len(colours)))
        else:
            out += array("std::uint32_t", "data%d" % n, pixels, 6, "0x%08x")
            entries.append('    {"%s", %d, %d, %d, false, reinterpret_cast<const unsigned char *>'
                           "(data%d), nullptr, 0}," % (name, width, height, width * 4, n))
        out.append("")
    out += ["} // namespace", "", "const Picture kPictures[] = {"] + entries
    out += ["    {},", "};", "", "} // namespace quillmark::pixels", ""]
    with open(target, "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: pixels.py OUTPUT.cpp NAME=SOURCE.png...")
    main(sys.argv[1], sys.argv[2:])
