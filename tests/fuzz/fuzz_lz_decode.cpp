// Feeds arbitrary code to the table decoder, and checks that the test
// encoder's code for the same bytes decodes back to them.
#include "media_database/clip3_lz_decode.h"
#include "tests/support/media_database/lz_test_encoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

    const std::vector<std::uint8_t> original(data, data + size);
    const std::vector<std::uint8_t> packed = test_support::lz_compress(original);
    std::vector<std::uint8_t> unpacked(size);
    if (clip3LzDecode(packed.data(), static_cast<std::uint32_t>(packed.size()), unpacked.data(),
                      static_cast<std::uint32_t>(size)) != 1 ||
        unpacked != original) {
        std::abort();
    }
    return 0;
}
