#pragma once

// What page start decided a page is, once for the whole page end: it chooses
// the preprocessing engine, the planes that are sent and how rows are
// written.
enum class Page_Kind {
    colour,  // 8 or 32 bits per pixel, three planes, colour preprocessing
    grey,    // 8 or 32 bits per pixel, one plane, grey preprocessing
    one_bit, // one plane of bits, repeated to the device resolution
};
