#pragma once

// Where a run stands in the platform's record of opens refused for want of a
// descriptor (platform/win/descriptor_shortages.h): the driver that finds
// none left for a file of its own shows a message box that it could not
// open a file, or refuses the page, and the host's reader of a description
// file or loader of a library says only that it could not open it. A run
// that fails names the limit of open files when the platform refused an
// open since its mark.
#include <cstddef>
#include <optional>
#include <string>

namespace hostsim {

class DescriptorShortageMark {
  public:
    DescriptorShortageMark();

    // The limit reached, as the end of a line ("the limit of open files (7)
    // is reached"), when the platform refused an open since the mark;
    // nothing otherwise.
    std::optional<std::string> since() const;

    // The line's reason with the limit reached after it, when the platform
    // refused an open since the mark and the reason does not name the limit
    // of open files already.
    std::string named_in(const std::string& reason) const;

  private:
    std::size_t m_before;
};

} // namespace hostsim
