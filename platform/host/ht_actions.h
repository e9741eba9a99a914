#pragma once

// The host's table of drawing actions. A device registers a function per
// action number; the host renderer then draws through the entry of the
// number: {owner, function, 0, enabled}. Each number has its own signature,
// given by HT_Action<number>::Function, and entries are only written and
// called through it, so no function is ever called through a pointer of
// another type.
#include <array>
#include <cstdint>
#include <utility>

#include "platform/host/ht_device_types.h"
#include "platform/host/ht_rendition.h"
#include "platform/host/ht_shared_image.h"
#include "platform/host/ht_smart_pointer.h"

class HT_Plotter_Device_Data;

using HT_Rendition_Ref = const HT_Smart_Pointer<HT_Rendition>&;

// The action numbers the raster device registers.
namespace ht_action {
inline constexpr int draw_dci_polytriangle = 13;
inline constexpr int draw_dci_dot = 87;
inline constexpr int draw_dc_image = 89;
inline constexpr int draw_dci_image = 91;
inline constexpr int draw_rgb32_image = 97;
inline constexpr int draw_index8_image = 101;
inline constexpr int draw_bitonal_image = 105;
inline constexpr int clear_drawing_buffer = 114;
} // namespace ht_action

template <int Number> struct HT_Action;

// A strip of triangles: count points.
template <> struct HT_Action<ht_action::draw_dci_polytriangle> {
    using Function = void (*)(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition, int count,
                              const HT_DCI_Point* points);
};
// One dot; color, when given, replaces the rendition's colour.
template <> struct HT_Action<ht_action::draw_dci_dot> {
    using Function = void (*)(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                              const HT_DCI_Point& point, const std::uint32_t* color);
};
// A shared image at a point given as floats.
template <> struct HT_Action<ht_action::draw_dc_image> {
    using Function = void (*)(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition, float x,
                              float y, float z, const HT_Shared_Image* image);
};
// A shared image at a device point.
template <> struct HT_Action<ht_action::draw_dci_image> {
    using Function = void (*)(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                              const HT_DCI_Point& point, const HT_Shared_Image* image);
};
// Rows of pixels between two corners, row_bytes apart, the top row first:
// 32-bit pixels (97) and 8-bit palette indexes (101).
template <> struct HT_Action<ht_action::draw_rgb32_image> {
    using Function = void (*)(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                              const HT_DCI_Point& first, const HT_DCI_Point& second, int row_bytes,
                              const std::uint8_t* rows);
};
template <> struct HT_Action<ht_action::draw_index8_image> {
    using Function = HT_Action<ht_action::draw_rgb32_image>::Function;
};
// The same with 1-bit rows in the given bitonal format.
template <> struct HT_Action<ht_action::draw_bitonal_image> {
    using Function = void (*)(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                              const HT_DCI_Point& first, const HT_DCI_Point& second, int row_bytes,
                              const std::uint8_t* rows, int bitonal_format);
};
template <> struct HT_Action<ht_action::clear_drawing_buffer> {
    using Function = void (*)(HT_Plotter_Device_Data* device);
};

struct HT_Action_Entry {
    HT_Plotter_Device_Data* owner = nullptr;
    void (*function)() = nullptr; // stored untyped; read back as HT_Action<number>::Function
    std::uint64_t reserved = 0;
    std::int32_t enabled = 0;
};

class HT_Action_Table {
  public:
    static constexpr int size = 128;

    // Writes the entry {owner, function, 0, 1}, replacing what it held.
    template <int Number>
    void set(HT_Plotter_Device_Data* owner, typename HT_Action<Number>::Function function) {
        static_assert(Number >= 0 && Number < size);
        m_entries[Number] = {owner, reinterpret_cast<void (*)()>(function), 0, 1};
    }

    // The entry of the number; an empty one for a number outside the table.
    const HT_Action_Entry& entry(int number) const;

    template <int Number> typename HT_Action<Number>::Function function() const {
        static_assert(Number >= 0 && Number < size);
        return reinterpret_cast<typename HT_Action<Number>::Function>(m_entries[Number].function);
    }

    // Calls the action with its owner first; false, without a call, when the
    // entry holds no function or is not enabled.
    template <int Number, class... Args> bool call(Args&&... args) const {
        const HT_Action_Entry& entry = m_entries[Number];
        const auto action = function<Number>();
        if (action == nullptr || entry.enabled == 0) {
            return false;
        }
        action(entry.owner, std::forward<Args>(args)...);
        return true;
    }

  private:
    std::array<HT_Action_Entry, size> m_entries{};
};
