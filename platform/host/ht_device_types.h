#pragma once

// Small value types of the host's device interface. Device coordinates are
// integers with y growing upward.
#include <cstdint>

struct HT_DCI_Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    friend bool operator==(const HT_DCI_Point&, const HT_DCI_Point&) = default;
};

// A rectangle of device coordinates, limits inclusive.
struct HT_Int_Rectangle {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t top = 0;
};

// What the host tells about the document of a page. The driver only passes
// it on to the plotter output.
struct HT_Document_Info {};
