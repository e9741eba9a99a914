#pragma once

// The host simulator shows a status window's progress bars on a terminal.
// While an object lives, a window with progress bars appears as its title
// and one line per bar: the bar's label, the bar and how far it is, e.g.
//
//   Brevik Print Status
//     Image Processing  [##############################----------]  75%
//     Print Pages       [----------------------------------------]   0%
//
// The window's labels (its static controls, in the order they were made)
// name the bars in the order the bars were made. The lines are redrawn in
// place as the bars move, and stay when the window goes. Nothing is written
// to a stream that is not a terminal.
#include <ostream>
#include <string>
#include <vector>

#include "platform/win/progress_bars.h"

namespace hostsim {

class StatusDisplay {
  public:
    StatusDisplay(std::ostream& out, bool terminal);
    // Gives the observer it replaced its place back.
    ~StatusDisplay();
    StatusDisplay(const StatusDisplay&) = delete;
    StatusDisplay& operator=(const StatusDisplay&) = delete;

  private:
    struct Bar {
        HWND handle;
        int minimum;
        int maximum;
        int position;
        bool open;
    };

    void change(const platform::ProgressBarChange& change);
    std::vector<std::string> lines() const;
    void draw();

    std::ostream& m_out;
    platform::ProgressBarObserver m_previous;
    HWND m_window = nullptr;
    std::string m_title;
    std::vector<Bar> m_bars;
    std::vector<std::string> m_labels;
    std::vector<std::string> m_drawn;
};

} // namespace hostsim
