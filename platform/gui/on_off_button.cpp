/*
 * Shows one half of the bitmap by the value and flips the value on a left or right press.
 */
#include "platform/gui/on_off_button.h"

namespace tbx {

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, int32_t tag,
                           CBitmap* background)
    : CControl(size, listener, tag, background) {}

void COnOffButton::draw(CDrawContext* context) {
    if (background_ != nullptr) {
        // With a bitmap 40 high, value 0 draws from row 0 and any other value from row 20.
        const int32_t imageHeight = background_->getHeight() / 2;
        context->drawBitmap(*background_, size_, {0, value_ != 0.0f ? imageHeight : 0});
    }
    markDrawn();
}

void COnOffButton::mouse(CDrawContext* context, CPoint, int32_t buttons) {
    if ((buttons & (kLButton | kRButton)) == 0) return;
    value_ = value_ != 0.0f ? 0.0f : 1.0f;
    draw(context);
    report(context);
}

} // namespace tbx
