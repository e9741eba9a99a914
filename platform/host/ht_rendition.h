#pragma once

// The host's rendition: the drawing state that comes with every drawing
// action: the clip contour, the current colour, the face pattern and the
// line weight.
#include <cstdint>
#include <utility>

#include "platform/host/ht_contour_set.h"
#include "platform/host/ht_object.h"
#include "platform/host/ht_smart_pointer.h"

class HT_Rendition : public HT_Object {
  public:
    // Null when nothing clips.
    const HT_Smart_Pointer<HT_Contour_Set_Data>& get_clip_contour() const { return m_clip_contour; }
    void set_clip_contour(HT_Smart_Pointer<HT_Contour_Set_Data> contour) {
        m_clip_contour = std::move(contour);
    }

    // The current colour, 0xAARRGGBB, and its index in the device palette.
    std::uint32_t get_color() const { return m_color; }
    std::uint8_t get_color_index() const { return m_color_index; }
    void set_color(std::uint32_t color, std::uint8_t index) {
        m_color = color;
        m_color_index = index;
    }

    int get_face_pattern() const { return m_face_pattern; }
    void set_face_pattern(int pattern) { m_face_pattern = pattern; }

    float get_line_weight() const { return m_line_weight; }
    void set_line_weight(float weight) { m_line_weight = weight; }

  private:
    HT_Smart_Pointer<HT_Contour_Set_Data> m_clip_contour;
    std::uint32_t m_color = 0xFF000000u;
    std::uint8_t m_color_index = 0;
    int m_face_pattern = 0;
    float m_line_weight = 0;
};
