/*
 * Owns and runs the colour engines that page end passes each row through. Each engine is made in
 * two calls to its create function: the first, with null, gives the size, and the second builds
 * the object in memory of that size allocated here. The destructor ends every object that was
 * built. convert_row fails unless both objects exist. Each row is interleaved into RGB triples,
 * converted, preprocessed and split back into planes.
 */
#include "device/page_colour_objects.h"

#include "device/vector_clones.h"

#include "colour/colour_flags.h"
#include "colour/csc1_conversion.h"
#include "colour/preproc3.h"
#include "colour/preproc_grey.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Saturation of the colour engine when the page's strength is set.
constexpr std::int8_t kStrengthSaturation = -15;

VECTOR_CLONES
void interleave(const std::uint8_t* __restrict red, const std::uint8_t* __restrict green,
                const std::uint8_t* __restrict blue, std::size_t count,
                std::uint8_t* __restrict rgb) {
    // Packs the three planes into RGB triples, the layout the conversion reads; for example, pixel
    // 2 goes to bytes 6, 7 and 8.
    for (std::size_t x = 0; x < count; ++x) {
        rgb[3 * x] = red[x];
        rgb[3 * x + 1] = green[x];
        rgb[3 * x + 2] = blue[x];
    }
}

VECTOR_CLONES
void deinterleave(const std::uint8_t* __restrict rgb, std::size_t count,
                  std::uint8_t* __restrict red, std::uint8_t* __restrict green,
                  std::uint8_t* __restrict blue) {
    for (std::size_t x = 0; x < count; ++x) {
        red[x] = rgb[3 * x];
        green[x] = rgb[3 * x + 1];
        blue[x] = rgb[3 * x + 2];
    }
}

// Keeps only the first sample of each triple, which is what a grey page gets back in plane 0.
void take_first_samples(const std::uint8_t* __restrict rgb, std::size_t count,
                        std::uint8_t* __restrict plane) {
    for (std::size_t x = 0; x < count; ++x) {
        plane[x] = rgb[3 * x];
    }
}

// Memory for a colour object of the given size; null when it cannot be had.
std::unique_ptr<std::uint64_t[]> allocate_object(std::uint32_t bytes) noexcept {
    // The byte size is rounded up to whole 8-byte words, so 13 bytes take two words (16 bytes).
    return std::unique_ptr<std::uint64_t[]>(new (std::nothrow)
                                                std::uint64_t[(std::size_t{bytes} + 7) / 8]);
}

} // namespace

std::uint32_t hint_for_8_bit_samples(std::uint32_t hint) noexcept {
    // Only those two flag bits are cleared; every other bit of the hint is passed on as given.
    return hint & ~(colour_flags::input_16_bit | colour_flags::output_16_bit);
}

Page_Colour_Objects::Page_Colour_Objects() = default;

Page_Colour_Objects::~Page_Colour_Objects() {
    // Each object is ended here, before the unique_ptr members free its memory after this body
    // returns.
    if (conversion() != nullptr) {
        hbc2_end_csc1(conversion());
    }
    if (grey() != nullptr) {
        hbc_end_preproc(grey());
    }
    if (colour() != nullptr) {
        hbc_end_preproc3(colour());
    }
}

PreprocObject* Page_Colour_Objects::grey() const noexcept {
    // One buffer holds whichever engine create_preprocessing built, so the kind stored with it
    // decides which of grey and colour is non-null.
    return m_preprocessing && m_kind == Page_Kind::grey
               ? static_cast<PreprocObject*>(static_cast<void*>(m_preprocessing.get()))
               : nullptr;
}

Preproc3Object* Page_Colour_Objects::colour() const noexcept {
    return m_preprocessing && m_kind != Page_Kind::grey
               ? static_cast<Preproc3Object*>(static_cast<void*>(m_preprocessing.get()))
               : nullptr;
}

Csc1Object* Page_Colour_Objects::conversion() const noexcept {
    return static_cast<Csc1Object*>(static_cast<void*>(m_conversion.get()));
}

std::optional<Failed_Call>
Page_Colour_Objects::create_preprocessing(Page_Kind kind, std::uint32_t preprocessing_hint,
                                          std::int8_t brightness, bool strength) noexcept {
    m_preprocessing.reset();
    m_kind = kind;
    const std::uint32_t flags = hint_for_8_bit_samples(preprocessing_hint);
    auto create = [&](void* out) -> std::uint32_t {
        if (kind == Page_Kind::grey) {
            return hbc2_create_preproc(0, 0, 0, 0, brightness, 0, 0, nullptr, flags, out);
        }
        const std::int8_t saturation =
            kind == Page_Kind::colour && strength ? kStrengthSaturation : std::int8_t{0};
        return hbc2_create_preproc3(nullptr, nullptr, saturation, 0, brightness, 0, flags, out);
    };
    // The call with null only reports the size needed, and a size of zero is taken as failure.
    const std::uint32_t size = create(nullptr);
    if (size == 0) {
        return Failed_Call::create_preproc;
    }
    auto memory = allocate_object(size);
    if (!memory || create(memory.get()) == 0) {
        return Failed_Call::create_preproc;
    }
    m_preprocessing = std::move(memory);
    return std::nullopt;
}

std::optional<Failed_Call>
Page_Colour_Objects::create_conversion(std::span<const std::uint8_t> csc1_table,
                                       std::uint32_t conversion_hint) noexcept {
    m_conversion.reset();
    // TableBuffer carries the size as 32 bits, so a larger table cannot be described to the
    // library.
    if (csc1_table.size() > std::numeric_limits<std::uint32_t>::max()) {
        return Failed_Call::create_csc1;
    }
    const std::uint32_t flags = hint_for_8_bit_samples(conversion_hint);
    // The library reads the table and never writes it.
    const TableBuffer table{static_cast<std::uint32_t>(csc1_table.size()),
                            const_cast<std::uint8_t*>(csc1_table.data())};
    const std::uint32_t size = hbc2_create_csc1(&table, flags, nullptr);
    if (size == 0) {
        return Failed_Call::create_csc1;
    }
    auto memory = allocate_object(size);
    if (!memory || hbc2_create_csc1(&table, flags, memory.get()) == 0) {
        return Failed_Call::create_csc1;
    }
    m_conversion = std::move(memory);
    // The channel count tells convert_row whether a one-channel result must be spread to three
    // samples.
    m_conversion_channels = hbc2_get_csc1_output_channels(conversion());
    return std::nullopt;
}

void Page_Colour_Objects::start() noexcept {
    if (grey() != nullptr) {
        hbc_start_preproc(grey(), 0);
    }
    if (colour() != nullptr) {
        hbc_start_preproc3(colour(), 0);
    }
}

std::optional<Failed_Call> Page_Colour_Objects::convert_row(Page_Row_Buffers& rows,
                                                            std::int32_t print_width) noexcept {
    // The pixel count is clamped to the smallest buffer, counting the interleaved rows in triples,
    // so no loop passes a buffer's end; a negative width gives 0.
    const std::size_t room = std::min({rows.plane0.size(), rows.plane1.size(), rows.plane2.size(),
                                       rows.pixels_in.size() / 3, rows.pixels_out.size() / 3});
    const auto count =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(print_width, 0, std::int64_t(room)));
    std::uint8_t* in = rows.pixels_in.data();
    std::uint8_t* out = rows.pixels_out.data();
    interleave(rows.plane0.data(), rows.plane1.data(), rows.plane2.data(), count, in);

    if (conversion() == nullptr || hbc2_xform_csc1(conversion(), in, nullptr, count, out) == 0) {
        return Failed_Call::xform_csc1;
    }
    if (m_conversion_channels == 1) {
        // From the back, so that no sample is overwritten before it is read.
        for (std::uint32_t x = count; x-- > 0;) {
            // For example, with count 2, x = 1 first copies out[1] into bytes 3..5, and then x = 0
            // fills bytes 0..2 from out[0].
            out[3 * x + 2] = out[3 * x + 1] = out[3 * x] = out[x];
        }
    }

    // The conversion's output is the preprocessing's input.
    const std::int32_t done = grey() != nullptr ? hbc_xform_preproc(grey(), out, count, in)
                              : colour() != nullptr
                                  ? hbc_xform_preproc3(colour(), out, nullptr, count, in)
                                  : 0;
    if (done == 0) {
        return Failed_Call::xform_preproc;
    }
    if (m_kind == Page_Kind::grey) {
        take_first_samples(in, count, rows.plane0.data());
    } else {
        deinterleave(in, count, rows.plane0.data(), rows.plane1.data(), rows.plane2.data());
    }
    return std::nullopt;
}
