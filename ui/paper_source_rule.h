#pragma once

// Which media the Custom Properties list offers for the printer model and
// the host's paper source: those whose paper-source availability mask (from
// the media database) shares a bit with the mask of the pair.
//
//   model 0 or 1: source 0 0x0F00, 1 0x000F, 2 0x3080, 3 0x0010
//   model 2:      source 0 0x0F00, 1 0x3080
//   any other pair lists nothing.
#include <cstdint>

bool paper_source_offers(std::int32_t device_id, std::int32_t media_source,
                         std::uint16_t source_mask) noexcept;
