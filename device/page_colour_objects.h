#pragma once

#include "device/debug_box.h"
#include "device/page_kind.h"
#include "device/page_row_buffers.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

struct Csc1Object;
struct PreprocObject;
struct Preproc3Object;

// The media database's conversion and preprocessing hints with the bits that
// ask for 16-bit samples cleared: page end's rows hold 8-bit samples, so a
// database must not be able to make the engines read or write wider ones.
std::uint32_t hint_for_8_bit_samples(std::uint32_t hint) noexcept;

// The colour objects of one page end: the preprocessing (the grey engine for
// grey pages, the colour engine for the others) and the conversion through
// the page's csc1 table. Each is built once per page in memory of its own and
// ended and freed with this object. A failed call is returned as the call
// that page end names in its box.
class Page_Colour_Objects {
  public:
    Page_Colour_Objects();
    ~Page_Colour_Objects();
    Page_Colour_Objects(const Page_Colour_Objects&) = delete;
    Page_Colour_Objects& operator=(const Page_Colour_Objects&) = delete;

    // The grey engine (gamma = brightness) for grey pages; the colour engine
    // for colour and 1-bit pages (brightness, and saturation -15 when
    // strength is set on a colour page). The hint is limited to 8-bit
    // samples. Fails as create_preproc.
    std::optional<Failed_Call> create_preprocessing(Page_Kind kind,
                                                    std::uint32_t preprocessing_hint,
                                                    std::int8_t brightness, bool strength) noexcept;

    // The conversion object from the bytes of the page's csc1 table (empty
    // when there is no table to read), with the hint limited to 8-bit
    // samples. Fails as create_csc1, also when the table is refused only by
    // the build after its size was given.
    std::optional<Failed_Call> create_conversion(std::span<const std::uint8_t> csc1_table,
                                                 std::uint32_t conversion_hint) noexcept;

    // Chooses RGB rows for the preprocessing (three samples out).
    void start() noexcept;

    // Converts the first print_width pixels of planes 0, 1, 2 of a colour or
    // grey page: conversion (a one-channel result spread to three samples),
    // then preprocessing; colour pages get the three results back in planes
    // 0, 1, 2, grey pages the grey value in plane 0. Fails as xform_csc1 or
    // xform_preproc, also when an object is missing.
    std::optional<Failed_Call> convert_row(Page_Row_Buffers& rows,
                                           std::int32_t print_width) noexcept;

  private:
    Page_Kind m_kind = Page_Kind::colour;
    // The objects' memory, in words so that it is aligned to 8 bytes as the
    // preprocessing engines need.
    std::unique_ptr<std::uint64_t[]> m_preprocessing;
    std::unique_ptr<std::uint64_t[]> m_conversion;
    std::uint32_t m_conversion_channels = 3;

    PreprocObject* grey() const noexcept;
    Preproc3Object* colour() const noexcept;
    Csc1Object* conversion() const noexcept;
};
