/*
 * Keeps one line on standard error up to date by returning to its start with a carriage return;
 * drawn_ tells show and clear whether there is a line to wipe.
 */
#include "tools/render/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace tbx::render {

ProgressBar::ProgressBar() : enabled_(::isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::show(int64_t done, int64_t expected, int sampleRate) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    constexpr int kWidth = 40;
    // Capped because the tail runs past the expected frames: 150 of 100 still shows 100%. Nothing
    // expected counts as done.
    const double share = expected > 0 ? std::min(1.0, static_cast<double>(done) / expected) : 1.0;
    const int filled = static_cast<int>(share * kWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\rrendering [%s] %3d%%  %7.1f s", bar.c_str(),
                 static_cast<int>(share * 100.0), static_cast<double>(done) / sampleRate);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::clear() {
    if (!drawn_) return;
    // The drawn line takes 68 columns up to 99999.9 s, so 72 blanks cover it.
    std::fprintf(stderr, "\r%72s\r", "");
    std::fflush(stderr);
    drawn_ = false;
}

} // namespace tbx::render
