#include "editor/keyboard_popup.h"

namespace tbx {

CPoint keyboardClickPoint;

void KeyboardPopup::mouse(CDrawContext* context, CPoint where, int32_t buttons) {
    keyboardClickPoint = where;
    CSplashScreen::mouse(context, where, buttons);
}

} // namespace tbx
