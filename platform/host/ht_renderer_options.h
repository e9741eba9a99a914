#pragma once

// The option sets a host device carries: how the host renderer draws for it
// (buffer depth, pixel aspect, window, colour system, palette, pattern scale,
// bitonal format) and the plotter options. Plain value holders.
#include "platform/host/ht_palette.h"

class HT_Renderer_Options {
  public:
    int get_buffer_depth() const { return m_buffer_depth; }
    void set_buffer_depth(int depth) { m_buffer_depth = depth; }

    float get_pixel_aspect() const { return m_pixel_aspect; }
    void set_pixel_aspect(float aspect) { m_pixel_aspect = aspect; }

    int get_window_origin_x() const { return m_window_origin_x; }
    int get_window_origin_y() const { return m_window_origin_y; }
    void set_window_origin(int x, int y) {
        m_window_origin_x = x;
        m_window_origin_y = y;
    }

    int get_window_width() const { return m_window_width; }
    int get_window_height() const { return m_window_height; }
    void set_window_size(int width, int height) {
        m_window_width = width;
        m_window_height = height;
    }

    // 0 8-bit palette, 1 32-bit RGB, 2 bitonal.
    int get_color_system() const { return m_color_system; }
    void set_color_system(int color_system) { m_color_system = color_system; }

    // Keeps a copy.
    const HT_Palette& get_palette() const { return m_palette; }
    void set_palette(const HT_Palette& palette) { m_palette = palette; }

    float get_pattern_scale() const { return m_pattern_scale; }
    void set_pattern_scale(float scale) { m_pattern_scale = scale; }

    // Flags of the 1-bit rows the renderer hands to the bitonal image action.
    int bitonal_format() const { return m_bitonal_format; }
    void set_bitonal_format(int format) { m_bitonal_format = format; }

  private:
    int m_buffer_depth = 0;
    float m_pixel_aspect = 0;
    int m_window_origin_x = 0;
    int m_window_origin_y = 0;
    int m_window_width = 0;
    int m_window_height = 0;
    int m_color_system = 0;
    HT_Palette m_palette;
    float m_pattern_scale = 0;
    int m_bitonal_format = 0;
};

class HT_Plotter_Options {
  public:
    bool get_fat_dots_as_squares() const { return m_fat_dots_as_squares; }
    void set_fat_dots_as_squares(bool squares) { m_fat_dots_as_squares = squares; }

  private:
    bool m_fat_dots_as_squares = true;
};
