// How our 0x00RRGGBB pixels reach a window of a given visual: straight from the
// toolkit's buffer when the visual is the common 24-bit one, converted through
// per-channel tables for any other TrueColor layout.
#pragma once

#include "platform/gui/pixel_buffer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

namespace tbx {

// GUI thread; the visual our window takes on parent's screen: the parent's own when
// it is TrueColor, else the screen's best TrueColor visual; false when it has none.
bool chooseVisual(Display* display, const XWindowAttributes& parent, XVisualInfo& chosen);

// GUI thread
class X11PixelWriter {
  public:
    // False when the server stores this visual's pixels in a way we cannot write.
    bool setUp(Display* display, const XVisualInfo& visual);
    // Sends area (inside pixels) to the same place of drawable.
    void put(Display* display, Drawable drawable, GC gc, const PixelBuffer& pixels,
             const CRect& area);

  private:
    bool initImage(XImage& image, char* data, int32_t width, int32_t height,
                   int32_t bytesPerLine) const;
    void convert(const PixelBuffer& pixels, const CRect& area, int32_t bytesPerLine);

    bool direct_ = false;
    int depth_ = 0;
    int bitsPerPixel_ = 0;
    unsigned long masks_[3] = {};
    uint32_t tables_[3][256] = {};
    uint32_t fill_ = 0; // bits no channel uses (alpha) set, so the window is opaque
    std::vector<uint8_t> scratch_;
};

} // namespace tbx
