// A picture that a press opens over the window and the next press inside it shuts.
// While open it is the frame's modal view, the size of the picture at shown.
#pragma once

#include "platform/gui/view.h"

namespace tbx {

class CSplashScreen : public CControl {
  public:
    CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                  const CRect& shown, CPoint offset);

    // Shut: nothing (what lies under it shows); open: the picture at the shown place.
    void draw(CDrawContext* context) override;
    // Opens or shuts, then reports.
    void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;

    bool isOpen() const { return value_ != 0.0f; }

  private:
    CRect shut_;
    CRect shown_;
    CPoint offset_;
};

} // namespace tbx
