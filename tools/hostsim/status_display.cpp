/*
 * Draws the progress bars the platform reports as text lines on a terminal, rewriting them in
 * place with ANSI escapes. The constructor installs change as the progress-bar observer only for a
 * terminal, and a default observer otherwise. It keeps the observer it replaced, which the
 * destructor puts back. change records each bar's range and position for the current window and
 * redraws. draw builds lines from the title, the window's static labels and the bars, and writes
 * them only when they differ from those last drawn.
 */
#include "tools/hostsim/status_display.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/utf.h"
#include "platform/win/window_manager.h"

namespace hostsim {

namespace {

constexpr int bar_cells = 40;

// The texts of the window's labels, in the order they were made.
std::vector<std::string> labels_of(HWND window) {
    std::vector<std::string> labels;
    for (const HWND child : platform::child_windows(window)) {
        if (platform::window_class(child) == WC_STATIC) {
            char16_t text[256];
            // Longer texts are cut to the buffer, and a negative length is taken as 0.
            const int length = GetWindowTextW(child, text, static_cast<int>(std::size(text)));
            labels.push_back(platform::to_utf8(std::u16string_view(text, std::max(length, 0))));
        }
    }
    return labels;
}

} // namespace

StatusDisplay::StatusDisplay(std::ostream& out, bool terminal) : m_out(out) {
    platform::ProgressBarObserver observer;
    if (terminal) {
        observer = [this](const platform::ProgressBarChange& change) { this->change(change); };
    }
    m_previous = platform::set_progress_bar_observer(std::move(observer));
}

StatusDisplay::~StatusDisplay() {
    platform::set_progress_bar_observer(std::move(m_previous));
}

void StatusDisplay::change(const platform::ProgressBarChange& change) {
    if (change.window != m_window) {
        // Another window: its lines go below those of the last one.
        m_window = change.window;
        // Clearing m_drawn means no cursor move on the next draw, so the new window's lines start
        // below the old ones.
        m_bars.clear();
        m_labels.clear();
        m_drawn.clear();
    }
    m_title = platform::to_utf8(change.title);
    auto bar = std::find_if(m_bars.begin(), m_bars.end(),
                            [&](const Bar& known) { return known.handle == change.bar; });
    if (bar == m_bars.end()) {
        // Bars are kept in the order first reported, matched by index to the labels.
        bar = m_bars.insert(m_bars.end(), Bar{change.bar, 0, 0, 0, true});
    }
    bar->minimum = change.minimum;
    bar->maximum = change.maximum;
    bar->position = change.position;
    // A destroyed bar stays listed but marked closed, and is not redrawn.
    bar->open = change.kind != platform::ProgressBarChange::Kind::destroyed;
    if (bar->open) {
        draw();
    }
    if (std::none_of(m_bars.begin(), m_bars.end(), [](const Bar& known) { return known.open; })) {
        // Once every bar is closed, the next change starts afresh, even for the same window.
        m_window = nullptr;
    }
}

std::vector<std::string> StatusDisplay::lines() const {
    std::vector<std::string> lines = {m_title};
    std::size_t label_width = 0;
    for (const std::string& label : m_labels) {
        label_width = std::max(label_width, label.size());
    }
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const Bar& bar = m_bars[i];
        const long long span = static_cast<long long>(bar.maximum) - bar.minimum;
        // Progress is clamped to the range: minimum 0, maximum 200, position 50 give 50 done, 50 *
        // 40 / 200 = 10 cells and 25 percent. An empty or inverted range shows 0.
        const long long done =
            span > 0 ? std::clamp<long long>(bar.position - bar.minimum, 0, span) : 0;
        const auto cells = static_cast<std::size_t>(span > 0 ? done * bar_cells / span : 0);
        const auto percent = static_cast<int>(span > 0 ? done * 100 / span : 0);
        // A bar without a label is named by its one-based index, and every label is padded to the
        // widest one.
        std::string label = i < m_labels.size() ? m_labels[i] : "bar " + std::to_string(i + 1);
        label.resize(std::max(label_width, label.size()), ' ');
        char percentage[8];
        // At most " 100%" plus the terminator, which fits the eight bytes.
        std::snprintf(percentage, sizeof percentage, "%4d%%", percent);
        lines.push_back("  " + label + "  [" + std::string(cells, '#') +
                        std::string(bar_cells - cells, '-') + "] " + percentage);
    }
    return lines;
}

void StatusDisplay::draw() {
    // The window sets its labels once it is made.
    if (m_labels.size() < m_bars.size()) {
        m_labels = labels_of(m_window);
    }
    const std::vector<std::string> now = lines();
    if (now == m_drawn) {
        return;
    }
    if (!m_drawn.empty()) {
        // Back to the first line drawn, then each line over again.
        m_out << "\x1b[" << m_drawn.size() << 'F';
    }
    for (const std::string& line : now) {
        m_out << "\x1b[2K" << line << '\n';
    }
    m_out.flush();
    m_drawn = now;
}

} // namespace hostsim
