/*
 * Turns a press on the keyboard picture into a note: the popup stores the point, pickNote hands it
 * to noteOfPress, and that tries both key rows through noteAtPoint.
 */
#include "editor/keyboard_popup.h"

namespace tbx {

CPoint keyboardClickPoint;

int32_t noteAtPoint(int32_t x, int32_t y) {
    for (int32_t octave = 0; octave < 5; ++octave) {
        const int32_t left = 84 * octave;
        for (int32_t k = 0; k < 12; ++k) {
            int32_t start = 0;
            int32_t end = 0;
            if (y < 22) {
                start = upperKeyEdges[k];
                end = upperKeyEdges[k + 1];
            } else {
                if (lowerKeyEdges[k] == -1) continue;
                start = lowerKeyEdges[k];
                // No two black keys adjoin, so skipping one entry is enough: x 100, y 30 is 16
                // into octave 1, within 16 to 28, note 14.
                end = lowerKeyEdges[k + 1] != -1 ? lowerKeyEdges[k + 1] : lowerKeyEdges[k + 2];
            }
            if (start + left <= x && x < end + left) return 12 * octave + k;
        }
    }
    return -1;
}

int32_t noteOfPress(CPoint where, const CRect& area) {
    const int32_t x = where.x - area.left;
    const int32_t y = where.y - area.top;
    if (x >= 2 && x <= 422 && y >= 2 && y <= 35) {
        const int32_t note = noteAtPoint(x - 2, y - 2);
        if (note != -1) return note;
    }
    if (x >= 2 && x <= 422 && y >= 49 && y <= 82) {
        const int32_t note = noteAtPoint(x - 2, y - 49);
        if (note != -1) return note + 60;
    }
    return -1;
}

void KeyboardPopup::mouse(CDrawContext* context, CPoint where, int32_t buttons) {
    // Stored before the base handler runs, so a valueChanged called from it reads this press.
    keyboardClickPoint = where;
    CSplashScreen::mouse(context, where, buttons);
}

} // namespace tbx
