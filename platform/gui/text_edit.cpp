#include "platform/gui/text_edit.h"

#include "platform/gui/frame.h"
#include "platform/gui/text_encoding.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tbx {
namespace {

// Room kept between a scrolled edit text and the field's sides.
constexpr int32_t kPad = 2;

// The whole characters of text's first limit bytes. A character starting before the
// limit is at most four bytes long, so the bytes read stop a little past it.
std::string cut(const char* text, size_t limit) {
    if (text == nullptr) return {};
    const std::string_view head(text, strnlen(text, limit + 3));
    return std::string(head.substr(0, wholeCharacters(head, limit)));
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
    const size_t length = wholeCharacters(text_, static_cast<size_t>(size - 1));
    std::memcpy(out, text_.data(), length);
    out[length] = '\0';
}

void CTextEdit::draw(CDrawContext* context) {
    if (context == nullptr) return;
    if (background_ != nullptr) context->drawBitmap(*background_, size_);
    if (!editing_) {
        context->drawString(shownText().c_str(), size_, font_, colour_);
    } else {
        const int32_t left = editTextLeft();
        const int32_t baseline = baselineIn(size_, font_);
        drawText(context->pixels(), size_, font_, edit_, left, baseline, colour_);
        if (anchor_ != caret_) {
            drawSelection(context, left, baseline);
        } else {
            // The caret: a line the height of the font, so the field reads as open.
            int32_t x = left + textWidth(font_, std::string_view(edit_).substr(0, caret_));
            x = std::clamp(x, size_.left, size_.right - 1);
            const FontMetrics m = fontMetrics(font_);
            const CRect line{x, std::max(baseline - m.ascent, size_.top), x + 1,
                             std::min(baseline + m.descent, size_.bottom)};
            context->fillRect(line.intersection(size_), colour_);
        }
        context->invalidate(size_);
    }
    markDrawn();
}

void CTextEdit::mouse(CDrawContext* context, CPoint where, int32_t buttons) {
    if ((buttons & kLButton) == 0) return;
    if (!editing_) {
        // The text, not the placeholder: an empty field opens empty.
        edit_ = text_;
        editing_ = true;
        // All of it selected, the caret at its end, so that typing replaces the name.
        anchor_ = 0;
        caret_ = edit_.size();
        const int32_t shownLeft = size_.left + (size_.width() - textWidth(font_, edit_)) / 2;
        scroll_ = size_.left + kPad - shownLeft;
        if (frame_ != nullptr) frame_->setFocusView(this);
    } else {
        caret_ = boundaryNearest(where.x, editTextLeft());
        anchor_ = caret_;
    }
    draw(context);
}

bool CTextEdit::onKeyDown(CDrawContext* context, const KeyEvent& key) {
    if (!editing_) return false;
    const auto [first, last] = selection();
    switch (key.key) {
    case VirtualKey::kBack:
        if (first != last) {
            eraseSelection();
        } else if (caret_ > 0) {
            const size_t start = previousCharacter(edit_, caret_);
            edit_.erase(start, caret_ - start);
            caret_ = start;
        }
        break;
    case VirtualKey::kDelete:
        if (first != last)
            eraseSelection();
        else if (caret_ < edit_.size())
            edit_.erase(caret_, nextCharacter(edit_, caret_) - caret_);
        break;
    case VirtualKey::kHome: caret_ = 0; break;
    case VirtualKey::kEnd: caret_ = edit_.size(); break;
    // Over a selection the arrows go to its ends, as in every text field.
    case VirtualKey::kLeft:
        if (first != last)
            caret_ = first;
        else if (caret_ > 0)
            caret_ = previousCharacter(edit_, caret_);
        break;
    case VirtualKey::kRight:
        if (first != last)
            caret_ = last;
        else if (caret_ < edit_.size())
            caret_ = nextCharacter(edit_, caret_);
        break;
    case VirtualKey::kReturn: endEdit(context, true); return true;
    case VirtualKey::kEscape: endEdit(context, false); return true;
    case VirtualKey::kNone: {
        if (!isPrintableCharacter(key.character)) return false;
        // Control with a letter is a shortcut for the host, but for Control+A, which
        // selects all; Control with Alt is AltGr.
        if ((key.modifiers & kControl) != 0 && (key.modifiers & kAlt) == 0) {
            if (key.character != 'a' && key.character != 'A') return false;
            anchor_ = 0;
            caret_ = edit_.size();
            draw(context);
            return true;
        }
        // The limits count the text as it is once the selection has gone; past them the
        // key is still the field's: swallowed, not passed on, and the field left as it is.
        const std::string bytes = encodeCharacter(key.character);
        const std::string_view selected = std::string_view(edit_).substr(first, last - first);
        if (characterCount(edit_) - characterCount(selected) >= static_cast<size_t>(kMaxTyped) ||
            edit_.size() - selected.size() + bytes.size() > static_cast<size_t>(kMaxText))
            return true;
        eraseSelection();
        edit_.insert(caret_, bytes);
        caret_ += bytes.size();
        break;
    }
    default: return false;
    }
    anchor_ = caret_;
    draw(context);
    return true;
}

void CTextEdit::looseFocus(CDrawContext* context) { endEdit(context, true); }

void CTextEdit::endEdit(CDrawContext* context, bool keep) {
    if (!editing_) return;
    editing_ = false;
    const bool changed = keep && edit_ != text_;
    if (changed) text_ = edit_;
    edit_.clear();
    caret_ = 0;
    anchor_ = 0;
    scroll_ = 0;
    if (frame_ != nullptr && frame_->getFocusView() == this) frame_->setFocusView(nullptr);
    draw(context);
    if (changed) report(context);
}

int32_t CTextEdit::caret() const {
    return static_cast<int32_t>(characterCount(std::string_view(edit_).substr(0, caret_)));
}

int32_t CTextEdit::selectionStart() const {
    return static_cast<int32_t>(
        characterCount(std::string_view(edit_).substr(0, selection().first)));
}

int32_t CTextEdit::selectionLength() const {
    const auto [first, last] = selection();
    return static_cast<int32_t>(
        characterCount(std::string_view(edit_).substr(first, last - first)));
}

std::pair<size_t, size_t> CTextEdit::selection() const {
    return {std::min(anchor_, caret_), std::max(anchor_, caret_)};
}

void CTextEdit::eraseSelection() {
    const auto [first, last] = selection();
    edit_.erase(first, last - first);
    caret_ = first;
    anchor_ = first;
}

void CTextEdit::drawSelection(CDrawContext* context, int32_t textLeft, int32_t baseline) {
    const auto [first, last] = selection();
    const std::string_view text(edit_);
    const int32_t from = textLeft + textWidth(font_, text.substr(0, first));
    const int32_t to = textLeft + textWidth(font_, text.substr(0, last));
    const FontMetrics m = fontMetrics(font_);
    const CRect band =
        CRect{from, baseline - m.ascent, to, baseline + m.descent}.intersection(size_);
    context->fillRect(band, kSelectionColour);
    // The whole text again, clipped to the band: glyphs cut by its edges stay in place.
    drawText(context->pixels(), band, font_, edit_, textLeft, baseline, kSelectedTextColour);
}

int32_t CTextEdit::editTextLeft() {
    const int32_t width = textWidth(font_, edit_);
    const int32_t room = size_.width() - 2 * kPad - 1; // the last column for the caret
    if (width <= room) {
        scroll_ = 0;
        return size_.left + (size_.width() - width) / 2;
    }
    const int32_t caretX = textWidth(font_, std::string_view(edit_).substr(0, caret_));
    if (caretX - scroll_ < 0) scroll_ = caretX;
    if (caretX - scroll_ > room) scroll_ = caretX - room;
    scroll_ = std::clamp(scroll_, 0, width - room);
    return size_.left + kPad - scroll_;
}

size_t CTextEdit::boundaryNearest(int32_t x, int32_t textLeft) const {
    size_t best = 0;
    int32_t bestDistance = std::abs(x - textLeft);
    int32_t boundary = textLeft;
    for (size_t at = 0; at < edit_.size();) {
        const size_t next = nextCharacter(edit_, at);
        boundary += textWidth(font_, std::string_view(edit_).substr(at, next - at));
        at = next;
        const int32_t distance = std::abs(x - boundary);
        if (distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace tbx
