/*
 * Encodes attribute values into the byte forms that the packet builders place after an attribute
 * id or an entry header. Each encoder returns its length so that JxmbPacketBuilder::attribute and
 * put_encoded_entry can size the packet. The string kind shares encode_text; the other values are
 * fixed layouts built with the JXMBLib_Put helpers.
 */
#include "job_output/jxmb_values.h"

#include "job_output/jxmb_packets.h"
#include "job_output/jxmb_text.h"

namespace {

// The length byte holds the byte count, not the character count: a UCS-2 name of 3 characters
// writes 06 and 6 bytes, 9 in all with the charset.
std::size_t encode_text(std::uint16_t charset, const char (&field)[jxmb_text_field_size],
                        std::uint8_t* out) {
    const std::size_t length = jxmb_text_length(charset, field, sizeof field);
    std::size_t written = JXMBLib_PutU16(out, charset);
    written += JXMBLib_PutU8(out + written, static_cast<std::uint8_t>(length));
    written +=
        JXMBLib_PutBytes(out + written, reinterpret_cast<const std::uint8_t*>(field), length);
    return written;
}

} // namespace

std::size_t JXMBLib_EncodeName(const JXMBAttrSet& set, std::uint8_t* out) noexcept {
    return encode_text(set.name_charset, set.job_name, out);
}

std::size_t JXMBLib_EncodeName(const JXMBAttrSetM1& set, std::uint8_t* out) noexcept {
    return encode_text(set.name_charset, set.job_name, out);
}

std::size_t JXMBLib_EncodeOwner(const JXMBAttrSet& set, std::uint8_t* out) noexcept {
    return encode_text(set.name_charset, set.owner_name, out);
}

std::size_t JXMBLib_EncodeOwner(const JXMBAttrSetM1& set, std::uint8_t* out) noexcept {
    return encode_text(set.name_charset, set.owner_name, out);
}

std::size_t JXMBLib_EncodeDocument(const JXMBAttrSet& set, std::uint8_t* out) noexcept {
    return encode_text(set.document_charset, set.document_name, out);
}

std::size_t JXMBLib_EncodeDocument(const JXMBAttrSetM1& set, std::uint8_t* out) noexcept {
    return encode_text(jxmb_charset_ascii, set.document_name, out);
}

// Unlike the string kind, no character set comes before the length byte.
std::size_t JXMBLib_EncodeShortString(const JXMBAttrSetM1& set, std::uint8_t* out) noexcept {
    const std::size_t length =
        jxmb_text_length(jxmb_charset_ascii, set.short_text, sizeof set.short_text);
    const std::size_t written = JXMBLib_PutU8(out, static_cast<std::uint8_t>(length));
    return written + JXMBLib_PutBytes(out + written,
                                      reinterpret_cast<const std::uint8_t*>(set.short_text),
                                      length);
}

// Only the low byte of item_list_lead is written. With item_count 2 the value is 3 + 2 x 10 = 23
// bytes, and each copy repeats the same item_a, item_b and item_c.
std::size_t JXMBLib_EncodeItemList(const JXMBAttrSet& set, std::uint8_t* out) noexcept {
    std::size_t written = JXMBLib_PutU8(out, static_cast<std::uint8_t>(set.item_list_lead));
    written += JXMBLib_PutU16(out + written, set.item_count);
    for (unsigned copy = 0; copy < set.item_count; ++copy) {
        written += JXMBLib_PutU32(out + written, set.item_a);
        written += JXMBLib_PutU16(out + written, set.item_b);
        written += JXMBLib_PutU32(out + written, set.item_c);
    }
    return written;
}

std::size_t JXMBLib_EncodeU16(std::uint16_t value, std::uint8_t* out) noexcept {
    return JXMBLib_PutU16(out, value);
}

std::size_t JXMBLib_EncodeU32(std::uint32_t value, std::uint8_t* out) noexcept {
    return JXMBLib_PutU32(out, value);
}

std::size_t JXMBLib_EncodeFlagByte(std::uint16_t source, std::uint8_t* out) noexcept {
    // Always 4 bytes; only the low byte of source is kept.
    const std::uint8_t value[] = {0x01, static_cast<std::uint8_t>(source), 0x00, 0x00};
    return JXMBLib_PutBytes(out, value, sizeof value);
}

std::size_t JXMBLib_EncodeMediaCode(std::uint16_t code, std::uint8_t* out) noexcept {
    // Always 13 bytes; only the low byte of code is kept.
    const std::uint8_t value[] = {
        static_cast<std::uint8_t>(code), 0xFE, 0xFF, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
    return JXMBLib_PutBytes(out, value, sizeof value);
}

std::size_t JXMBLib_EncodeFlagWord(std::uint16_t code, std::uint8_t* out) noexcept {
    // Always 3 bytes: the 01 lead and the full 16-bit code.
    const std::size_t written = JXMBLib_PutU8(out, 0x01);
    return written + JXMBLib_PutU16(out + written, code);
}
