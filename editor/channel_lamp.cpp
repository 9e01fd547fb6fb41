/*
 * Splits presses between the host, which plays the sample, and the base button, which handles the
 * rest.
 */
#include "editor/channel_lamp.h"

namespace tbx {

ChannelLamp::ChannelLamp(const CRect& size, CControlListener* listener, int32_t tag,
                         CBitmap* background, EditorHost& host, int32_t channel)
    : COnOffButton(size, listener, tag, background), host_(host), channel_(channel) {}

void ChannelLamp::mouse(CDrawContext* context, CPoint where, int32_t buttons) {
    // Control counts only with the left button; the right one needs no key.
    const bool hear =
        (buttons & kRButton) != 0 || ((buttons & kLButton) != 0 && (buttons & kControl) != 0);
    if (!hear) {
        COnOffButton::mouse(context, where, buttons);
        return;
    }
    host_.auditionChannel(channel_);
}

} // namespace tbx
