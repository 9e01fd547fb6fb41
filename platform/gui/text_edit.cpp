/*
 * Edits one line of text in place, keeping the accepted text in text_ apart from the working copy
 * in edit_. A left press copies text_ into edit_ and takes the keyboard focus; keys then change
 * only edit_ and caret_, an index in bytes, one per character. Drawing and later presses take the
 * text's left edge from editTextLeft, which also adjusts scroll_ to keep the caret in view.
 * Return, Escape and loss of focus all go through endEdit, which keeps or drops the working copy.
 */
#include "platform/gui/text_edit.h"

#include "platform/gui/frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tbx {
namespace {

// Room kept between a scrolled edit text and the field's sides.
constexpr int32_t kPad = 2;

bool isPrintableLatin1(int32_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF); }

std::string cut(const char* text, size_t limit) {
    if (text == nullptr) return {};
    return std::string(text, strnlen(text, limit));
}

// The baseline that centres the font's ascent and descent in box, as drawString does.
int32_t baselineIn(const CRect& box, int32_t font) {
    const FontMetrics m = fontMetrics(font);
    // Adding 1 rounds an odd leftover up: height 21 with ascent 11 and descent 3 leaves 7, so the
    // text starts 4 below the top and its baseline lies at 15.
    return box.top + (box.height() - (m.ascent + m.descent) + 1) / 2 + m.ascent;
}

} // namespace

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text,
                     CBitmap* background, int32_t)
    : CControl(size, listener, tag, background), text_(cut(text, kMaxText)) {}

void CTextEdit::setText(const char* text) {
    text_ = cut(text, kMaxText);
    // The text is no part of value_, so without this flag isDirty would see no change.
    setDirty();
}

void CTextEdit::getText(char* out) const { std::memcpy(out, text_.c_str(), text_.size() + 1); }

void CTextEdit::getText(char* out, int32_t size) const {
    if (size <= 0) return;
    // One byte is held back for the terminator: size 4 turns "snare" into "sna".
    const size_t length = std::min(text_.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text_.data(), length);
    out[length] = '\0';
}

void CTextEdit::draw(CDrawContext* context) {
    if (context == nullptr) return;
    if (background_ != nullptr) context->drawBitmap(*background_, size_);
    if (!editing_) {
        context->drawString(text_.c_str(), size_, font_, colour_);
    } else {
        const int32_t left = editTextLeft();
        const int32_t baseline = baselineIn(size_, font_);
        drawText(context->pixels(), size_, font_, edit_.c_str(), left, baseline, colour_);
        // The caret: a line the height of the font, so the field reads as open.
        int32_t x = left;
        for (int32_t i = 0; i < caret_; ++i)
            x += charWidth(i);
        x = std::clamp(x, size_.left, size_.right - 1);
        const FontMetrics m = fontMetrics(font_);
        const CRect line{x, std::max(baseline - m.ascent, size_.top), x + 1,
                         std::min(baseline + m.descent, size_.bottom)};
        context->fillRect(line.intersection(size_), colour_);
        // drawText gets only the pixels, so the context is told here which area changed.
        context->invalidate(size_);
    }
    markDrawn();
}

void CTextEdit::mouse(CDrawContext* context, CPoint where, int32_t buttons) {
    if ((buttons & kLButton) == 0) return;
    if (!editing_) {
        edit_ = text_;
        editing_ = true;
        // The caret goes where the press fell on the text as it was shown, and the
        // text stays where it was.
        const int32_t shownLeft =
            size_.left + (size_.width() - textWidth(font_, edit_.c_str())) / 2;
        caret_ = boundaryNearest(where.x, shownLeft);
        // Solves editTextLeft's last line for scroll_, so an overflowing text does not jump as the
        // edit opens: a field 100 wide with text 120 wide gives shownLeft = left - 10 and scroll_
        // = 12, and left + 2 - 12 is left - 10 again.
        scroll_ = size_.left + kPad - shownLeft;
        if (frame_ != nullptr) frame_->setFocusView(this);
    } else {
        caret_ = boundaryNearest(where.x, editTextLeft());
    }
    draw(context);
}

bool CTextEdit::onKeyDown(CDrawContext* context, const KeyEvent& key) {
    if (!editing_) return false;
    const int32_t length = static_cast<int32_t>(edit_.size());
    switch (key.key) {
    case VirtualKey::kBack:
        // The caret steps back first, so with caret_ 3 the character at index 2 goes and the caret
        // stays at 2.
        if (caret_ > 0) edit_.erase(static_cast<size_t>(--caret_), 1);
        break;
    case VirtualKey::kDelete:
        if (caret_ < length) edit_.erase(static_cast<size_t>(caret_), 1);
        break;
    case VirtualKey::kHome: caret_ = 0; break;
    case VirtualKey::kEnd: caret_ = length; break;
    case VirtualKey::kLeft:
        if (caret_ > 0) --caret_;
        break;
    case VirtualKey::kRight:
        if (caret_ < length) ++caret_;
        break;
    case VirtualKey::kReturn: endEdit(context, true); return true;
    case VirtualKey::kEscape: endEdit(context, false); return true;
    case VirtualKey::kNone:
        if (!isPrintableLatin1(key.character)) return false;
        // Control with a letter is a shortcut for the host; Control with Alt is AltGr.
        if ((key.modifiers & kControl) != 0 && (key.modifiers & kAlt) == 0) return false;
        // Past the limit the key is still the field's: swallowed, not passed on.
        if (length < kMaxTyped)
            edit_.insert(static_cast<size_t>(caret_++), 1, static_cast<char>(key.character));
        break;
    default: return false;
    }
    draw(context);
    return true;
}

void CTextEdit::looseFocus(CDrawContext* context) { endEdit(context, true); }

void CTextEdit::endEdit(CDrawContext* context, bool keep) {
    if (!editing_) return;
    // Cleared before the focus is given up, so a nested call through looseFocus returns at once
    // and cannot report twice.
    editing_ = false;
    const bool changed = keep && edit_ != text_;
    if (changed) text_ = edit_;
    edit_.clear();
    caret_ = 0;
    scroll_ = 0;
    // Focus that has already passed to another view is left alone.
    if (frame_ != nullptr && frame_->getFocusView() == this) frame_->setFocusView(nullptr);
    draw(context);
    if (changed) report(context);
}

int32_t CTextEdit::editTextLeft() {
    const int32_t width = textWidth(font_, edit_.c_str());
    const int32_t room = size_.width() - 2 * kPad - 1; // the last column for the caret
    if (width <= room) {
        scroll_ = 0;
        return size_.left + (size_.width() - width) / 2;
    }
    int32_t caretX = 0;
    for (int32_t i = 0; i < caret_; ++i)
        caretX += charWidth(i);
    if (caretX - scroll_ < 0) scroll_ = caretX;
    // With room 95, text 120 wide and the caret at its end, scroll_ becomes 25 and the caret lands
    // 97 pixels into a field of 100.
    if (caretX - scroll_ > room) scroll_ = caretX - room;
    // Takes back scroll left over when deleting shortened the text, so no gap opens on the right.
    scroll_ = std::clamp(scroll_, 0, width - room);
    return size_.left + kPad - scroll_;
}

int32_t CTextEdit::charWidth(int32_t index) const {
    const char one[2] = {edit_[static_cast<size_t>(index)], '\0'};
    return textWidth(font_, one);
}

int32_t CTextEdit::boundaryNearest(int32_t x, int32_t textLeft) const {
    int32_t best = 0;
    int32_t bestDistance = std::abs(x - textLeft);
    int32_t boundary = textLeft;
    for (int32_t i = 0; i < static_cast<int32_t>(edit_.size()); ++i) {
        boundary += charWidth(i);
        const int32_t distance = std::abs(x - boundary);
        // Strictly less, so a press exactly between two boundaries goes to the left one: over a
        // character 6 wide, offset 3 gives index 0 and offset 4 gives 1.
        if (distance < bestDistance) {
            best = i + 1;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace tbx
