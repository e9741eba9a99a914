// Feeds arbitrary code to the table decoder; the sanitizers report any read
// outside the code or write outside the output.
#include "media_database/clip3_lz_decode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first two bytes give the unpacked size, the rest is the code.
    const std::uint32_t unpacked_size = data[0] | (data[1] << 8);
    const std::vector<std::uint8_t> code(data + 2, data + size);
    std::vector<std::uint8_t> output(unpacked_size);
    clip3LzDecode(code.data(), static_cast<std::uint32_t>(code.size()), output.data(),
                  unpacked_size);
    return 0;
}
