#pragma once

// The host simulator shows the driver's message boxes as lines: while an
// object lives, every box is written to its stream as
//   message box "Printing failed.": <text>
// with the line breaks of the text shown as " / ".
#include <ostream>

#include "platform/win/message_boxes.h"

namespace hostsim {

class MessageBoxLines {
  public:
    explicit MessageBoxLines(std::ostream& out);
    ~MessageBoxLines();
    MessageBoxLines(const MessageBoxLines&) = delete;
    MessageBoxLines& operator=(const MessageBoxLines&) = delete;
};

// The line of a box, without its line end.
std::string message_box_line(const platform::MessageBoxRecord& box);

} // namespace hostsim
