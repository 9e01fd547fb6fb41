// The one contract a windowing system fulfils for the toolkit: a child window in
// the host's window, a copy of part of the picture onto it, and its events. No
// window system's types show here.
#pragma once

#include "platform/gui/input_event.h"
#include "platform/gui/pixel_buffer.h"

#include <cstdint>
#include <memory>

namespace tbx {

class InputSink {
  public:
    virtual void handleEvent(const InputEvent& event) = 0;

  protected:
    ~InputSink() = default;
};

class NativeWindow {
  public:
    virtual ~NativeWindow() = default;
    // GUI thread; a child of parent, width x height; false, with nothing left open,
    // when parent is no window that can be used
    virtual bool open(void* parent, int32_t width, int32_t height) = 0;
    // GUI thread; copies area of pixels (the window's size) onto the screen
    virtual void blit(const PixelBuffer& pixels, const CRect& area) = 0;
    // GUI thread; hands sink every event already waiting, without waiting for more
    virtual void pumpEvents(InputSink& sink) = 0;
    // GUI thread; removes the window; harmless when it is not open
    virtual void close() = 0;
    // GUI thread; the window system's id of the window while it is open (an X11 window,
    // a Windows handle), 0 when none
    virtual uintptr_t id() const = 0;
};

// The system's own windows: X11 on Linux.
std::unique_ptr<NativeWindow> createSystemWindow();

} // namespace tbx
