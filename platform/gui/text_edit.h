// A line of text over a bitmap that the user edits in place: a press opens the edit
// with the whole text selected, so that typing replaces it; a press in the open edit puts
// the caret there, Control+A selects all again. Enter or a press elsewhere ends it,
// Escape throws it away. The listener hears of an edit only when it ended with a text
// other than the one before. An empty field may show a placeholder, which is never text.
#pragma once

#include "platform/gui/view.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace tbx {

class CTextEdit : public CControl {
  public:
    // The longest text the field keeps, in bytes; whole characters only.
    static constexpr int32_t kMaxText = 254;
    // Typing stops at this many characters (or where the next would pass kMaxText):
    // 127 of Latin-1, two bytes each in UTF-8, always fit.
    static constexpr int32_t kMaxTyped = 127;
    // The selection: light text on a band of this colour.
    static constexpr uint32_t kSelectionColour = 0x2850A0;
    static constexpr uint32_t kSelectedTextColour = 0xFFFFFF;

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
    // Drawn while the text is empty and no edit is open; never edited, stored or reported.
    void setPlaceholder(const char* placeholder) {
        placeholder_ = placeholder != nullptr ? placeholder : "";
        setDirty();
    }
    // What the field shows while no edit is open: its text, or the placeholder.
    const std::string& shownText() const { return text_.empty() ? placeholder_ : text_; }
    void setFont(int32_t font) { font_ = font; }
    void setFontColor(uint32_t colour) { colour_ = colour; }

    bool isEditing() const { return editing_; }
    // While editing: the text being typed and the caret's place in it, in characters.
    const std::string& editText() const { return edit_; }
    int32_t caret() const;
    // While editing: the selected characters, the first and how many (0: none).
    int32_t selectionStart() const;
    int32_t selectionLength() const;

    void draw(CDrawContext* context) override;
    // A left press opens the edit with all selected, or moves the caret in one already open.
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
    // The selected bytes of the edit text, [first, second).
    std::pair<size_t, size_t> selection() const;
    // Takes the selected bytes out; the caret stands where they were.
    void eraseSelection();
    // The selection, drawn as light text on a dark band over the text drawn from textLeft.
    void drawSelection(CDrawContext* context, int32_t textLeft, int32_t baseline);

    std::string text_;
    std::string placeholder_;
    std::string edit_;
    bool editing_ = false;
    size_t caret_ = 0;   // bytes of the edit text before the caret, at a character's start
    size_t anchor_ = 0;  // the selection's other end; none when it equals the caret
    int32_t scroll_ = 0; // pixels of the edit text hidden left of the field
    int32_t font_ = kNormalFont;
    uint32_t colour_ = kBlack;
};

} // namespace tbx
