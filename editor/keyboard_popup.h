// The picture of a keyboard that opens over the strip from a root note display.
// It is a splash screen that notes where each press landed first.
#pragma once

#include "platform/gui/splash_screen.h"

namespace tbx {

// Where the last press on either popup landed, in frame pixels. GUI thread only.
extern CPoint keyboardClickPoint;

class KeyboardPopup : public CSplashScreen {
  public:
    using CSplashScreen::CSplashScreen;

    void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
};

} // namespace tbx
