/*
 * Checks that, while a MessageBoxLines lives, each message box is written to the stream as one
 * line, with its caption quoted when given and its line breaks joined by " / ", while the platform
 * still records every box.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/win/message_boxes.h"
#include "tools/hostsim/message_box_lines.h"

namespace {

TEST(MessageBoxLines, EachBoxIsOneLineWhileTheObjectLives) {
    std::ostringstream out;
    {
        const hostsim::MessageBoxLines lines(out);
        EXPECT_EQ(MessageBoxW(nullptr, u"Media Type is not specified.\r\nOpen Custom Properties.",
                              u"Illegal print setting", MB_ICONERROR),
                  IDOK);
        AfxMessageBox(u"No caption\nand a bare line feed");
    }
    // Shown after the object's scope ends, so it must not reach the stream.
    MessageBoxW(nullptr, u"unseen", u"Debug", MB_ICONERROR);
    EXPECT_EQ(out.str(), "message box \"Illegal print setting\": Media Type is not specified. / "
                         "Open Custom Properties.\n"
                         "message box: No caption / and a bare line feed\n");
    EXPECT_EQ(platform::message_boxes().size(), 3u) << "every box is still recorded";
    // Empties the shared record so these three boxes do not carry into other tests.
    platform::clear_message_boxes();
}

} // namespace
