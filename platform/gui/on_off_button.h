// A lamp or switch: two stacked images, the upper one for 0; a press toggles it.
#pragma once

#include "platform/gui/view.h"

namespace tbx {

class COnOffButton : public CControl {
  public:
    COnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background);

    void draw(CDrawContext* context) override;
    // Toggles between 0 and 1, draws, then reports.
    void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
};

} // namespace tbx
