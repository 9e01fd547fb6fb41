// The picture of a keyboard that opens over the strip from a root note display.
// It is a splash screen that notes where each press landed first.
#pragma once

#include "platform/gui/splash_screen.h"

namespace tbx {

// Where the last press on either popup landed, in frame pixels. GUI thread only.
extern CPoint keyboardClickPoint;

// Pixels from the left edge of an octave to each key's edges (key k spans entry k up
// to entry k + 1): in the black keys' band, the top 22 rows of a key row ...
inline constexpr int32_t upperKeyEdges[13] = {0, 9, 16, 21, 28, 36, 45, 52, 57, 64, 69, 76, 84};
// ... and below it, where a black key (-1) has no span and the white key before it
// reaches to the black key's right edge.
inline constexpr int32_t lowerKeyEdges[13] = {0, -1, 16, -1, 28, 36, -1, 52, -1, 64, -1, 76, 84};

// The key under x, y of a row of five octaves (x 0..419, y 0..33, from the row's top
// left corner): 12 x octave + key, 0..59, or -1 for none.
int32_t noteAtPoint(int32_t x, int32_t y);

// The note of a press at where on a keyboard picture shown at area: the upper row
// gives 0..59, the lower one 60..119; -1 off the keys.
int32_t noteOfPress(CPoint where, const CRect& area);

class KeyboardPopup : public CSplashScreen {
  public:
    using CSplashScreen::CSplashScreen;

    void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
};

} // namespace tbx
