/*
 * Keeps a picture in memory as the window's screen and replays posted events to the sink.
 */
#include "platform/gui/offscreen_window.h"

#include <algorithm>

namespace tbx {

bool OffscreenWindow::open(void*, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return false;
    screen_ = PixelBuffer(width, height);
    open_ = true;
    return true;
}

void OffscreenWindow::blit(const PixelBuffer& pixels, const CRect& area) {
    if (!open_) return;
    const CRect r = area.intersection(pixels.bounds()).intersection(screen_.bounds());
    for (int32_t y = r.top; y < r.bottom; ++y)
        std::copy(pixels.row(y) + r.left, pixels.row(y) + r.right, screen_.row(y) + r.left);
    // An open window counts the call even when clipping left nothing to copy.
    ++blits_;
    pixelsBlitted_ += static_cast<int64_t>(r.width()) * r.height();
}

void OffscreenWindow::pumpEvents(InputSink& sink) {
    // An event handler may post more; those wait for the next pump.
    std::deque<InputEvent> now;
    // The queue is empty before the first handler runs, so a post or close from a handler leaves
    // this loop undisturbed.
    now.swap(pending_);
    for (const InputEvent& event : now)
        sink.handleEvent(event);
}

void OffscreenWindow::close() {
    // The picture and the counters stay readable after closing.
    open_ = false;
    pending_.clear();
}

} // namespace tbx
