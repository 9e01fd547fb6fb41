/*
 * Pointer events are turned into a value of 0 or 1, and change alone stores it, redraws and
 * reports. The value picks the image, so it is stored before the drawing.
 */
#include "platform/gui/kick_button.h"

namespace tbx {

CKickButton::CKickButton(const CRect& size, CControlListener* listener, int32_t tag,
                         int32_t imageHeight, CBitmap* background, CPoint offset)
    : CControl(size, listener, tag, background), imageHeight_(imageHeight), offset_(offset) {}

void CKickButton::draw(CDrawContext* context) {
    if (background_ != nullptr)
        context->drawBitmap(*background_, size_,
                            {offset_.x, offset_.y + (value_ != 0.0f ? imageHeight_ : 0)});
    markDrawn();
}

void CKickButton::mouse(CDrawContext* context, CPoint, int32_t buttons) {
    if ((buttons & kLButton) == 0) return;
    change(context, 1.0f);
}

void CKickButton::mouseMoved(CDrawContext* context, CPoint where, int32_t) {
    change(context, size_.pointInside(where) ? 1.0f : 0.0f);
}

void CKickButton::mouseReleased(CDrawContext* context, CPoint, int32_t) { change(context, 0.0f); }

void CKickButton::change(CDrawContext* context, float value) {
    // Moves that stay on one side of the edge do nothing. Pressing, dragging out and releasing
    // reports 1, then 0, and the release adds no second 0.
    if (value == value_) return;
    value_ = value;
    draw(context);
    report(context);
}

} // namespace tbx
