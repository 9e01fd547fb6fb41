// A window with no screen behind it, for tests and tools: it keeps what was blitted
// in its own picture, and hands out the events posted to it.
#pragma once

#include "platform/gui/native_window.h"

#include <deque>

namespace tbx {

class OffscreenWindow : public NativeWindow {
  public:
    bool open(void* parent, int32_t width, int32_t height) override;
    void blit(const PixelBuffer& pixels, const CRect& area) override;
    void pumpEvents(InputSink& sink) override;
    void close() override;
    // No window system knows it.
    uintptr_t id() const override { return 0; }

    // Queued for the next pump, as a window system would.
    void post(const InputEvent& event) { pending_.push_back(event); }

    bool isOpen() const { return open_; }
    // What the screen would show: only what has been blitted.
    const PixelBuffer& screen() const { return screen_; }
    int32_t blitCount() const { return blits_; }
    int64_t pixelsBlitted() const { return pixelsBlitted_; }

  private:
    bool open_ = false;
    PixelBuffer screen_;
    std::deque<InputEvent> pending_;
    int32_t blits_ = 0;
    int64_t pixelsBlitted_ = 0;
};

} // namespace tbx
