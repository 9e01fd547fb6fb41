/*
 * Makes the value's text, by the converter if one is set, and draws it over the bitmap.
 */
#include "platform/gui/param_display.h"

#include <cstdio>

namespace tbx {

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32_t)
    : CControl(size, nullptr, -1, background) {}

void CParamDisplay::getText(char* text) const {
    // Emptied first, so a converter that writes nothing leaves an empty text, not what the buffer
    // held before.
    text[0] = '\0';
    if (convert_ != nullptr)
        convert_(value_, text);
    else
        std::snprintf(text, 256, "%2.2f", value_);
}

void CParamDisplay::draw(CDrawContext* context) {
    if (background_ != nullptr) context->drawBitmap(*background_, size_);
    char text[256];
    getText(text);
    text[255] = '\0'; // a converter that forgot its terminator still ends here
    context->drawString(text, size_, font_, colour_);
    markDrawn();
}

} // namespace tbx
