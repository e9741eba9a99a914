/*
 * Turns each message box the platform reports into one text line on the stream. The constructor
 * installs an observer that writes that line. The destructor clears the observer, so the stream
 * must outlive the object.
 */
#include "tools/hostsim/message_box_lines.h"

#include <string>

#include "platform/text/utf.h"

namespace hostsim {

MessageBoxLines::MessageBoxLines(std::ostream& out) {
    platform::set_message_box_observer([&out](const platform::MessageBoxRecord& box) {
        out << message_box_line(box) << std::endl;
    });
}

MessageBoxLines::~MessageBoxLines() {
    platform::set_message_box_observer(nullptr);
}

std::string message_box_line(const platform::MessageBoxRecord& box) {
    std::string line = "message box";
    if (!box.caption.empty()) {
        line += " \"" + platform::to_utf8(box.caption) + "\"";
    }
    line += ": ";
    const std::string text = platform::to_utf8(box.text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair is skipped at its CR, so the pair becomes a single " / ". A lone CR or a
        // lone LF each give one.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        line += text[i] == '\n' || text[i] == '\r' ? std::string(" / ") : std::string(1, text[i]);
    }
    return line;
}

} // namespace hostsim
