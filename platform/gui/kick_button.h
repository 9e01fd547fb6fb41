// A push button: 1 while pressed with the pointer inside it, 0 otherwise; each
// change is reported. Two stacked images of imageHeight, the upper one at rest.
#pragma once

#include "platform/gui/view.h"

namespace tbx {

class CKickButton : public CControl {
  public:
    CKickButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t imageHeight,
                CBitmap* background, CPoint offset);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
    void mouseMoved(CDrawContext* context, CPoint where, int32_t buttons) override;
    void mouseReleased(CDrawContext* context, CPoint where, int32_t buttons) override;

  private:
    void change(CDrawContext* context, float value);

    int32_t imageHeight_;
    CPoint offset_;
};

} // namespace tbx
