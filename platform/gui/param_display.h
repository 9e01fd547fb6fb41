// A value shown as text over a bitmap, through a converter that makes the text.
#pragma once

#include "platform/gui/view.h"

namespace tbx {

// Writes the text for value into text, a buffer of 256 bytes that starts empty.
using StringConvert = void (*)(float value, char* text);

class CParamDisplay : public CControl {
  public:
    CParamDisplay(const CRect& size, CBitmap* background, int32_t style = 0);

    void setFont(int32_t font) { font_ = font; }
    void setFontColor(uint32_t colour) { colour_ = colour; }
    // Without one the text is the value with two decimals.
    void setStringConvert(StringConvert convert) { convert_ = convert; }
    // The text the display shows for its value now.
    void getText(char* text) const;

    void draw(CDrawContext* context) override;

  private:
    int32_t font_ = kNormalFont;
    uint32_t colour_ = kBlack;
    StringConvert convert_ = nullptr;
};

} // namespace tbx
