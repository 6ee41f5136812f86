#pragma once

#include <cstdint>

namespace quillmark::pixels {

// A picture of the window compiled in as the pixels it is drawn from (assets/pixels.py): the
// window wraps them in an image without decoding or copying anything.
struct Picture {
    const char *name; // the resource it is the pixels of, ":/background.png"
    int width;
    int height;
    int bytesPerLine;
    bool indexed;              // one byte per pixel into `colours`; else a 0xffRRGGBB word
    const unsigned char *data; // height lines of bytesPerLine bytes, 16-byte aligned
    const std::uint32_t *colours;
    int colourCount;
};

// Every picture compiled in so, up to an entry without a name. Empty in a build without Python:
// the window then decodes the resources themselves.
extern const Picture kPictures[];

} // namespace quillmark::pixels
