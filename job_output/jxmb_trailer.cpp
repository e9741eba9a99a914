/*
 * Builds the trailer packets of both attribute-set variants in the caller's output through one
 * shared sequence, which differs only in the optional attributes each variant adds. size carries
 * the output capacity in and, through JxmbPacketBuilder::finish, the built total out.
 */
#include "job_output/jxmb_builders.h"
#include "job_output/jxmb_packet_builder.h"
#include "job_output/jxmb_result.h"
#include "job_output/jxmb_values.h"

using namespace jxmb_attribute;

namespace {

// Both variants' trailers: op 25, op 22, the attributes that add_optional
// appends, then the trailer end.
template <typename AddOptional>
std::int32_t build_trailer(std::uint8_t* output, std::uint32_t& size, AddOptional add_optional) {
    // size is read here as the capacity; finish overwrites it later.
    JxmbPacketBuilder packets(output, size);
    if (!packets.ready()) {
        return jxmb_result::no_memory;
    }
    packets.fixed(jxmb_opcode::op25, {});
    packets.fixed(jxmb_opcode::op22, {});
    add_optional(packets);
    packets.fixed(jxmb_opcode::trailer_end, {0x00});
    return packets.finish(size);
}

} // namespace

std::int32_t JXMBLib_BuildTrailer(const JXMBAttrSet& set, std::uint8_t* output,
                                  std::uint32_t& size) noexcept {
    return build_trailer(output, size, [&set](JxmbPacketBuilder& packets) {
        // Only trailer mode 2 adds attribute 275, as a BE32.
        if (set.trailer_mode == 2) {
            packets.attribute(JXMBLib_MakeAttr18, attribute_275, [&set](std::uint8_t* value) {
                return JXMBLib_EncodeU32(set.attr_275, value);
            });
        }
        // A zero attr_2006 leaves attribute 2006 out.
        if (set.attr_2006 != 0) {
            packets.attribute(JXMBLib_MakeAttr18, attribute_2006, [&set](std::uint8_t* value) {
                return JXMBLib_EncodeU32(set.attr_2006, value);
            });
        }
    });
}

std::int32_t JXMBLib_BuildTrailerM1(const JXMBAttrSetM1& set, std::uint8_t* output,
                                    std::uint32_t& size) noexcept {
    return build_trailer(output, size, [&set](JxmbPacketBuilder& packets) {
        // The M1 trailer's only optional attribute is 2004, a BE16, added in trailer mode 2.
        if (set.trailer_mode == 2) {
            packets.attribute(JXMBLib_MakeAttr18, attribute_2004, [&set](std::uint8_t* value) {
                return JXMBLib_EncodeU16(set.attr_2004, value);
            });
        }
    });
}
