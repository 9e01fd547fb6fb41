// A line of text over a bitmap that the user edits in place: a press opens the edit
// with a caret, Enter or a press elsewhere ends it, Escape throws it away. The
// listener hears of an edit only when it ended with a text other than the one before.
#pragma once

#include "platform/gui/view.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tbx {

class CTextEdit : public CControl {
  public:
    // The longest text the field keeps, in bytes; whole characters only.
    static constexpr int32_t kMaxText = 254;
    // Typing stops at this many characters (or where the next would pass kMaxText):
    // 127 of Latin-1, two bytes each in UTF-8, always fit.
    static constexpr int32_t kMaxTyped = 127;

    // GUI thread, as every operation here; text may be null (empty)
    CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text,
              CBitmap* background, int32_t style = 0);

    // Keeps the whole characters of text's first kMaxText bytes; the next idle pass
    // shows them. An edit under way goes on, and is compared with this text when it ends.
    void setText(const char* text);
    // Copies the text and its terminator into out, which holds kMaxText + 1 bytes.
    void getText(char* out) const;
    // The same into a buffer of size bytes, cut to the whole characters that fit.
    void getText(char* out, int32_t size) const;
    void setFont(int32_t font) { font_ = font; }
    void setFontColor(uint32_t colour) { colour_ = colour; }

    bool isEditing() const { return editing_; }
    // While editing: the text being typed and the caret's place in it, in characters.
    const std::string& editText() const { return edit_; }
    int32_t caret() const;

    void draw(CDrawContext* context) override;
    // A left press opens the edit, or moves the caret in one already open.
    void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
    bool onKeyDown(CDrawContext* context, const KeyEvent& key) override;
    // A press elsewhere keeps what was typed.
    void looseFocus(CDrawContext* context) override;

  private:
    // Closes the edit; keep takes the typed text, and reports it if it differs.
    void endEdit(CDrawContext* context, bool keep);
    // Where the edit text starts, keeping the caret inside the field.
    int32_t editTextLeft();
    // Where the character boundary nearest x lies in the edit text, as a byte offset.
    size_t boundaryNearest(int32_t x, int32_t textLeft) const;

    std::string text_;
    std::string edit_;
    bool editing_ = false;
    size_t caret_ = 0;   // bytes of the edit text before the caret, at a character's start
    int32_t scroll_ = 0; // pixels of the edit text hidden left of the field
    int32_t font_ = kNormalFont;
    uint32_t colour_ = kBlack;
};

} // namespace tbx
