/*
 * Switches between a shut area and an open picture on each left or right press, with value_ as the
 * open state.
 */
#include "platform/gui/splash_screen.h"

#include "platform/gui/frame.h"

namespace tbx {

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag,
                             CBitmap* background, const CRect& shown, CPoint offset)
    : CControl(size, listener, tag, background), shut_(size), shown_(shown), offset_(offset) {}

void CSplashScreen::draw(CDrawContext* context) {
    if (isOpen() && background_ != nullptr) context->drawBitmap(*background_, size_, offset_);
    markDrawn();
}

void CSplashScreen::mouse(CDrawContext* context, CPoint, int32_t buttons) {
    if ((buttons & (kLButton | kRButton)) == 0) return;
    if (!isOpen()) {
        value_ = 1.0f;
        // Set before drawing, since draw tests the value and paints at size_.
        size_ = shown_;
        if (frame_ != nullptr) frame_->setModalView(this);
        draw(context);
    } else {
        value_ = 0.0f;
        // The shut size and the end of the modal state come before the redraw, so the frame
        // repaints with this view already shut.
        size_ = shut_;
        if (frame_ != nullptr) {
            frame_->setModalView(nullptr);
            // What the picture covered, and whatever changed meanwhile, shows again.
            frame_->redraw();
        }
        markDrawn();
    }
    report(context);
}

} // namespace tbx
