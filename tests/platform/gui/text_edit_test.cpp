// The name field offscreen, as the editor lays it out: an edit opened by a press,
// the editing keys, the ways it ends and when it tells its listener, its limits,
// and the caret on screen.
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_window.h"
#include "platform/gui/text_edit.h"
#include "platform/gui/text_encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tbx;

// The background, the ink and the selection colours differ, so a pixel test can tell bare field,
// glyph or caret, and selection band apart by value alone.
constexpr uint32_t kField = 0xC8F0C8;
constexpr uint32_t kInk = 0xD00000;
// The field is 50 by 16 pixels, the size of the bitmap the fixture draws behind it. Tests derive
// text positions and press points from this rectangle.
const CRect kFieldRect(29, 32, 79, 48); // channel 0's name field

struct Report {
    int32_t tag;
    std::string text;
    // Taken while the listener is being called, so it shows whether the frame had already dropped
    // its focus view when the report arrived, not merely some time later.
    bool focusCleared;
};

class Recorder : public CControlListener {
  public:
    // The cast holds only because this recorder is handed to text fields alone. The text is copied
    // out at once, so later edits leave earlier reports as they were, and the frame pointer must
    // be set before the first report comes.
    void valueChanged(CDrawContext*, CControl* control) override {
        char text[CTextEdit::kMaxText + 1];
        static_cast<CTextEdit*>(control)->getText(text);
        reports.push_back({control->getTag(), text, frame->getFocusView() == nullptr});
    }
    CFrame* frame = nullptr;
    std::vector<Report> reports;
};

// A key event carries either a character or a virtual key here, with the other left at zero or
// kNone. Control, Shift and Alt travel as modifier bits beside the character.
KeyEvent chr(int32_t c, int32_t modifiers = 0) { return {c, VirtualKey::kNone, modifiers}; }
KeyEvent vk(VirtualKey key) { return {0, key, 0}; }

InputEvent pressAt(int32_t x, int32_t y, int32_t buttons = kLButton) {
    return pointerEvent(InputEvent::Kind::kPress, {x, y}, buttons);
}

// Two fields in one frame, the second 20 pixels lower, so its rows begin at 52 and leave a gap
// below the first, which ends at 48. Presses go through the frame, which settles the focus first,
// while keys go straight to the first field.
struct TextEditFixture : ::testing::Test {
    TextEditFixture() {
        frame = std::make_unique<CFrame>(CRect(0, 0, 120, 80), nullptr, window, pixels);
        recorder.frame = frame.get();
        CBitmap* bitmap = new CBitmap(PixelBuffer(50, 16, kField));
        field = new CTextEdit(kFieldRect, &recorder, 48, nullptr, bitmap, 0);
        other = new CTextEdit(kFieldRect.offset(0, 20), &recorder, 49, "other", bitmap, 0);
        // The bitmap starts with one reference, the creator's. It may be given up only after both
        // constructors have taken theirs, or the second field would be built on a deleted bitmap.
        bitmap->forget();
        for (CTextEdit* f : {field, other}) {
            f->setFont(kSmallFont);
            f->setFontColor(kInk);
            frame->addView(f);
        }
        // Draws the window once before any test acts, so pixels read later show the fields and not
        // an untouched buffer.
        frame->idle();
    }

    CDrawContext* context() { return frame->drawContext(); }
    void press(int32_t x, int32_t y, int32_t buttons = kLButton) {
        frame->handleEvent(pressAt(x, y, buttons));
    }
    // Opens the edit (all of it selected) and puts the caret after the last character.
    void openAtEnd() {
        // The right edge still counts as inside the field, so this press reaches it. End is then
        // needed because the opening press selects the text, and the next character typed would
        // replace it instead of being appended.
        press(kFieldRect.right, kFieldRect.top + 8);
        EXPECT_TRUE(key(vk(VirtualKey::kEnd)));
    }
    // The result tells whether the field took the key, not whether the text changed: Backspace at
    // the start and a character past the limit are both taken and change nothing.
    bool key(const KeyEvent& k) { return field->onKeyDown(context(), k); }
    void type(const std::string& text) {
        // Going through unsigned char keeps a byte above 0x7F from becoming a negative character
        // code where char is signed.
        for (const char c : text)
            EXPECT_TRUE(key(chr(static_cast<unsigned char>(c))));
    }
    std::string text() const {
        char out[CTextEdit::kMaxText + 1];
        field->getText(out);
        return out;
    }

    // Members are destroyed in reverse order, so the frame goes before the window and the pixels
    // it was built on. The two field pointers own nothing: the frame deletes the views added to
    // it.
    OffscreenWindow window;
    PixelBuffer pixels;
    std::unique_ptr<CFrame> frame;
    Recorder recorder;
    CTextEdit* field;
    CTextEdit* other;
};

// While an edit is open there are two texts: editText holds what is typed, and getText keeps the
// old one until Return commits it. The listener is called once, after the focus has been cleared,
// and already reads the new text.
TEST_F(TextEditFixture, APressOpensTheEditTypingInsertsAndEnterEndsWithOneReport) {
    field->setText("kick");
    openAtEnd();
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(frame->getFocusView(), field);
    EXPECT_EQ(field->caret(), 4);
    type(" 2");
    EXPECT_EQ(text(), "kick") << "the field's text changes when the edit ends";
    EXPECT_TRUE(key(vk(VirtualKey::kReturn)));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(text(), "kick 2");
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].tag, 48);
    EXPECT_EQ(recorder.reports[0].text, "kick 2");
    EXPECT_TRUE(recorder.reports[0].focusCleared);
}

struct KeysCase {
    const char* name;
    std::vector<KeyEvent> keys; // typed with the caret after "abcd"
    // What the edit holds before Return, and also what the field must hold after it.
    std::string edited;
    int32_t caret;
};

class TextEditKeys : public TextEditFixture, public ::testing::WithParamInterface<KeysCase> {};

// Each case starts with the caret at 4 in "abcd". For LeftLeftBackspace the caret goes 4, 3, 2,
// then Backspace removes the b, which leaves "acd" with the caret at 1. A report is expected only
// if the final text differs from "abcd", so typing e and deleting it again tells nobody.
TEST_P(TextEditKeys, EditAtTheCaretAndReportOnlyAChangedText) {
    const KeysCase& c = GetParam();
    field->setText("abcd");
    openAtEnd();
    for (const KeyEvent& k : c.keys)
        EXPECT_TRUE(key(k));
    EXPECT_EQ(field->editText(), c.edited);
    EXPECT_EQ(field->caret(), c.caret);
    key(vk(VirtualKey::kReturn));
    EXPECT_EQ(text(), c.edited);
    EXPECT_EQ(recorder.reports.size(), c.edited == "abcd" ? 0u : 1u);
}

const KeyEvent kBack = vk(VirtualKey::kBack), kDel = vk(VirtualKey::kDelete),
               kHome = vk(VirtualKey::kHome), kEnd = vk(VirtualKey::kEnd),
               kL = vk(VirtualKey::kLeft), kR = vk(VirtualKey::kRight);

// Latin1Letter expects the caret at 1 even where the letter is encoded in two bytes, since caret
// positions count characters. The cases that run into either end of the text send more keys than
// there is room to move, and those extra keys must still be taken.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextEditKeys,
    ::testing::Values(KeysCase{"Nothing", {}, "abcd", 4}, KeysCase{"Backspace", {kBack}, "abc", 3},
                      KeysCase{"HomeDelete", {kHome, kDel}, "bcd", 0},
                      KeysCase{"LeftLeftBackspace", {kL, kL, kBack}, "acd", 1},
                      KeysCase{"HomeRightType", {kHome, kR, chr('X')}, "aXbcd", 2},
                      KeysCase{"BackspaceAtTheStart", {kHome, kBack}, "abcd", 0},
                      KeysCase{"DeleteAtTheEnd", {kHome, kEnd, kDel}, "abcd", 4},
                      KeysCase{"LeftStopsAtTheStart", {kL, kL, kL, kL, kL}, "abcd", 0},
                      KeysCase{"RightStopsAtTheEnd", {kHome, kR, kR, kR, kR, kR}, "abcd", 4},
                      KeysCase{
                          "Latin1Letter", {kHome, chr(0xE9)}, encodeCharacter(0xE9) + "abcd", 1},
                      KeysCase{"TypedBackToTheSame", {chr('e'), kBack}, "abcd", 4},
                      KeysCase{"EndAfterHome", {kHome, kEnd, chr('!')}, "abcd!", 5}),
    [](const auto& info) { return info.param.name; });

// The press that opens the edit selects the whole text; the keys act on the selection.
struct SelectedCase {
    const char* name;
    std::vector<KeyEvent> keys; // typed right after the press that opened "abcd"
    std::string edited;
    int32_t caret;
    int32_t selected; // characters still selected, from the start
};

class TextEditSelected : public TextEditFixture,
                         public ::testing::WithParamInterface<SelectedCase> {};

// An arrow does not step from the caret while a selection exists; it collapses the selection to
// the side it points to. Left followed by x therefore gives "xabcd" with the caret at 1, and Right
// followed by x gives "abcdx" with the caret at 5.
TEST_P(TextEditSelected, TypingBackspaceAndDeleteReplaceTheSelectionAndArrowsLeaveIt) {
    const SelectedCase& c = GetParam();
    field->setText("abcd");
    press(kFieldRect.left + 3, kFieldRect.top + 8); // wherever the press falls
    EXPECT_EQ(field->selectionStart(), 0);
    EXPECT_EQ(field->selectionLength(), 4);
    EXPECT_EQ(field->caret(), 4);
    for (const KeyEvent& k : c.keys)
        EXPECT_TRUE(key(k));
    EXPECT_EQ(field->editText(), c.edited);
    EXPECT_EQ(field->caret(), c.caret);
    EXPECT_EQ(field->selectionLength(), c.selected);
    key(vk(VirtualKey::kReturn));
    EXPECT_EQ(text(), c.edited);
    EXPECT_EQ(recorder.reports.size(), c.edited == "abcd" ? 0u : 1u);
}

// Control with A selects the whole edit again. The cases below also send it as a capital with
// Shift, which must do the same, and with Alt added, which must type a letter instead because
// AltGr arrives as Control plus Alt.
const KeyEvent kSelectAll = chr('a', kControl);

INSTANTIATE_TEST_SUITE_P(
    Keys, TextEditSelected,
    ::testing::Values(
        SelectedCase{"Nothing", {}, "abcd", 4, 4},
        SelectedCase{"TypedReplaces", {chr('k'), chr('i')}, "ki", 2, 0},
        SelectedCase{"BackspaceEmpties", {vk(VirtualKey::kBack)}, "", 0, 0},
        SelectedCase{"DeleteEmpties", {vk(VirtualKey::kDelete), chr('x')}, "x", 1, 0},
        SelectedCase{"LeftGoesToTheStart", {vk(VirtualKey::kLeft), chr('x')}, "xabcd", 1, 0},
        SelectedCase{"RightGoesToTheEnd", {vk(VirtualKey::kRight), chr('x')}, "abcdx", 5, 0},
        SelectedCase{
            "HomeDeselects", {vk(VirtualKey::kHome), vk(VirtualKey::kDelete)}, "bcd", 0, 0},
        SelectedCase{"EndDeselects", {vk(VirtualKey::kEnd), vk(VirtualKey::kBack)}, "abc", 3, 0},
        SelectedCase{
            "ControlASelectsAllAgain", {vk(VirtualKey::kHome), kSelectAll, chr('z')}, "z", 1, 0},
        SelectedCase{"ControlShiftAToo",
                     {vk(VirtualKey::kEnd), chr('e'), chr('A', kControl | kShift)},
                     "abcde",
                     5,
                     5},
        SelectedCase{"ControlAThenBackspace",
                     {vk(VirtualKey::kEnd), chr('e'), kSelectAll, vk(VirtualKey::kBack)},
                     "",
                     0,
                     0},
        SelectedCase{"AltGrAIsALetter", {chr('a', kControl | kAlt)}, "a", 1, 0}),
    [](const auto& info) { return info.param.name; });

// The limit has to be measured on what remains once the selection is gone. With 127 characters
// selected, typing b leaves one character; counting before the removal would make it the 128th and
// refuse it.
TEST_F(TextEditFixture, ATextAtTheTypingLimitIsReplacedWhenSelected) {
    field->setText(std::string(127, 'a').c_str());
    press(kFieldRect.left + 3, kFieldRect.top + 8);
    EXPECT_TRUE(key(chr('b')));
    EXPECT_EQ(field->editText(), "b");

#ifndef _WIN32
    // The same with 254 bytes of two-byte characters, replaced by a three-byte one (a
    // Windows name holds a byte a character).
    key(vk(VirtualKey::kEscape));
    std::string latin;
    // 127 characters of two bytes fill the field's 254 bytes exactly. The euro sign needs three
    // more, so it fits only if the selected bytes are taken out before the size is checked.
    for (int i = 0; i < 127; ++i)
        latin += encodeCharacter(0xE9);
    field->setText(latin.c_str());
    press(kFieldRect.left + 3, kFieldRect.top + 8);
    EXPECT_TRUE(key(chr(0x20AC)));
    EXPECT_EQ(field->editText(), encodeCharacter(0x20AC));
#endif
}

// The placeholder is only a matter of display: shownText returns it while getText stays empty. It
// must not slip into the edit either, or pressing Return on an untouched field would store it as a
// name.
TEST_F(TextEditFixture, AnEmptyFieldShowsItsPlaceholderButEditsAndKeepsOnlyItsText) {
    field->setPlaceholder("<none>");
    frame->idle();
    EXPECT_EQ(field->shownText(), "<none>");
    EXPECT_EQ(text(), "");
    // Counts the pixels in the field that differ from its background, whatever their colour, so
    // glyphs and caret both add to it.
    const auto inkIn = [&] {
        int32_t ink = 0;
        for (int32_t y = kFieldRect.top; y < kFieldRect.bottom; ++y)
            for (int32_t x = kFieldRect.left; x < kFieldRect.right; ++x)
                ink += frame->pixels().pixel(x, y) != kField ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkIn(), 20) << "the placeholder is drawn";

    // Opened, the field is empty: no placeholder, only the caret.
    press(kFieldRect.left + 3, kFieldRect.top + 8);
    EXPECT_EQ(field->editText(), "");
    EXPECT_EQ(field->selectionLength(), 0);
    // The caret is one column in a field 16 pixels high, so alone it gives at most 16 pixels and
    // stays under the bound, while the drawn placeholder must exceed it.
    EXPECT_LT(inkIn(), 20);
    // Ended untouched, nothing changed and nothing is told.
    key(vk(VirtualKey::kReturn));
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(recorder.reports.empty());

    press(kFieldRect.left + 3, kFieldRect.top + 8);
    type("snare");
    key(vk(VirtualKey::kReturn));
    EXPECT_EQ(text(), "snare");
    EXPECT_EQ(field->shownText(), "snare");
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].text, "snare");

    // Emptied again, the placeholder comes back.
    press(kFieldRect.left + 3, kFieldRect.top + 8);
    key(vk(VirtualKey::kBack));
    key(vk(VirtualKey::kReturn));
    EXPECT_EQ(text(), "");
    EXPECT_EQ(field->shownText(), "<none>");
}

// Escape ends the edit and clears the focus as Return does, but throws the edited text away, so
// there is no change to tell the listener about.
TEST_F(TextEditFixture, EscapeRestoresTheOldTextWithoutReport) {
    field->setText("snare");
    openAtEnd();
    type("zz");
    EXPECT_TRUE(key(vk(VirtualKey::kEscape)));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(text(), "snare");
    EXPECT_TRUE(recorder.reports.empty());
}

// The frame takes the focus from the field before it looks for the view under the press. That
// commits the first edit even where no view lies, and lets the same press then open the second
// field without a report under the wrong tag.
TEST_F(TextEditFixture, APressOutsideEndsTheEditAndReportsOnlyAChange) {
    field->setText("hat");
    openAtEnd();
    press(5, 5); // the frame's background: no view there
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(recorder.reports.empty()) << "nothing was typed";

    openAtEnd();
    type("s");
    press(kFieldRect.left + 5, kFieldRect.top + 25); // into the other field
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(text(), "hats");
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].tag, 48);
    EXPECT_TRUE(other->isEditing()) << "the press that ended one edit opens the next";
    EXPECT_EQ(frame->getFocusView(), other);
}

// A full field still takes characters but drops them, so the caller does not pass them on
// elsewhere. Here 120 plus 7 reach 127 and three are lost; the limit holds at the start of the
// text as well as at its end. Two Backspaces leave 125, which makes room for exactly "de".
TEST_F(TextEditFixture, AtMost127CharactersCanBeTyped) {
    field->setText(std::string(120, 'a').c_str());
    openAtEnd();
    key(kEnd);                  // a text this wide is shown cut at both sides
    type(std::string(10, 'b')); // the last three are swallowed
    EXPECT_EQ(field->editText(), std::string(120, 'a') + std::string(7, 'b'));
    key(kHome);
    EXPECT_TRUE(key(chr('c')));
    EXPECT_EQ(field->editText()[0], 'a') << "nor in the middle";
    key(kEnd);
    key(kBack);
    key(kBack);
    type("de"); // room again for two
    key(vk(VirtualKey::kReturn));
    EXPECT_EQ(text(), std::string(120, 'a') + std::string(5, 'b') + "de");
}

// Two limits apply: 127 characters for typing and 254 bytes for what the field stores. A text set
// by the program may lie between them, and an edit may then shorten it but not lengthen it.
TEST_F(TextEditFixture, SetTextKeeps254CharactersAndALongerTextIsNotCutByAnEdit) {
    const std::string longText(300, 'x');
    field->setText(longText.c_str());
    // One byte more than the longest text and its terminator need. The 254 characters fill indices
    // 0 to 253 and the terminator sits at 254, so the mark at 255 must survive.
    char out[CTextEdit::kMaxText + 2];
    std::memset(out, '#', sizeof out);
    field->getText(out);
    EXPECT_EQ(std::string(out), std::string(254, 'x'));
    EXPECT_EQ(out[255], '#') << "nothing written past the terminator";

    // The constructor must cut its initial text just as setText does. This field has neither
    // listener nor bitmap.
    CTextEdit made(kFieldRect, nullptr, 0, longText.c_str(), nullptr);
    made.getText(out);
    EXPECT_EQ(std::strlen(out), 254u);

    // The editor's 128-byte read.
    std::memset(out, '#', sizeof out);
    // The size passed counts the terminator, so a 128-byte read yields 127 characters and must
    // leave index 128 alone.
    field->getText(out, 128);
    EXPECT_EQ(std::string(out), std::string(127, 'x'));
    EXPECT_EQ(out[128], '#');

    field->setText(nullptr);
    EXPECT_EQ(text(), "");

    // Opened and closed untouched, a text past the typing limit stays whole.
    field->setText(std::string(200, 'y').c_str());
    openAtEnd();
    // At 200 characters the text is already past the typing limit, so z is dropped without
    // trimming what is there. Backspace still works and leaves 199. The single report at the end
    // also shows that the earlier setText calls told the listener nothing.
    type("z");
    EXPECT_EQ(field->editText().size(), 200u);
    key(kBack);
    key(vk(VirtualKey::kReturn));
    EXPECT_EQ(text(), std::string(199, 'y'));
    EXPECT_EQ(recorder.reports.size(), 1u);
}

// A refused key returns false, which leaves it for whoever passed it in. A closed field must
// refuse even the editing keys, or it would swallow keys while the user is not typing in it.
TEST_F(TextEditFixture, KeysAreRefusedWhenNotEditingAndTheOnesAFieldDoesNotUse) {
    field->setText("tom");
    for (const KeyEvent& k : {chr('a'), kBack, kDel, kHome, kEnd, kL, kR, vk(VirtualKey::kReturn),
                              vk(VirtualKey::kEscape)})
        EXPECT_FALSE(key(k));
    EXPECT_EQ(text(), "tom");

    openAtEnd();
    EXPECT_FALSE(key(vk(VirtualKey::kTab)));
    EXPECT_FALSE(key(chr(0x85))) << "a control character";
    EXPECT_FALSE(key(chr('c', kControl))) << "a shortcut";
    // Control alone marks a shortcut, but Control with Alt is how AltGr characters arrive, so
    // refusing on Control alone would make @ impossible to type on many keyboards.
    EXPECT_TRUE(key(chr('@', kControl | kAlt))) << "AltGr";
    EXPECT_EQ(field->editText(), "tom@");
    key(vk(VirtualKey::kEscape));
    EXPECT_TRUE(recorder.reports.empty());
}

// A first left press opens the edit and selects; only a later one places the caret. The positions
// are computed from measured widths, with the text centred in the field, so the test does not
// depend on particular glyph sizes.
TEST_F(TextEditFixture,
       APressInAnOpenEditPutsTheCaretAtTheNearestBoundaryAndARightPressOpensNothing) {
    field->setText("abcd");
    press(kFieldRect.left + 20, kFieldRect.top + 8, kRButton);
    EXPECT_FALSE(field->isEditing());

    const int32_t textLeft =
        kFieldRect.left + (kFieldRect.width() - textWidth(kSmallFont, "abcd")) / 2;
    const int32_t afterB = textLeft + textWidth(kSmallFont, "ab");
    press(afterB, kFieldRect.top + 8);
    EXPECT_EQ(field->selectionLength(), 4) << "the press that opens the edit selects all";
    press(afterB, kFieldRect.top + 8);
    EXPECT_EQ(field->selectionLength(), 0);
    EXPECT_EQ(field->caret(), 2);
    press(kFieldRect.left, kFieldRect.top + 8); // again, while editing
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(field->caret(), 0);
    // One pixel beyond the boundary after b is still nearer to it than to the one after c, so the
    // caret must return to 2.
    press(afterB + 1, kFieldRect.top + 8);
    EXPECT_EQ(field->caret(), 2);
    type("-");
    EXPECT_EQ(field->editText(), "ab-cd");
}

// Columns of the field holding a straight line of ink as tall as the font: the caret.
std::vector<int32_t> caretColumns(const PixelBuffer& pixels) {
    const FontMetrics m = fontMetrics(kSmallFont);
    // A font taller than the field has its caret clipped at the field's edges, so the expected
    // line is never longer than the field's 16 rows.
    const int32_t tall = std::min(m.ascent + m.descent, kFieldRect.height());
    std::vector<int32_t> columns;
    for (int32_t x = kFieldRect.left; x < kFieldRect.right; ++x) {
        int32_t run = 0, longest = 0;
        for (int32_t y = kFieldRect.top; y < kFieldRect.bottom; ++y) {
            // Any other pixel resets the run, so separate strokes in one column do not add up to a
            // caret. Only an unbroken line of full font height counts.
            run = pixels.pixel(x, y) == kInk ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= tall) columns.push_back(x);
    }
    return columns;
}

TEST_F(TextEditFixture, TheCaretShowsWhileEditingAndScrollsALongTextIntoView) {
    field->setText("ace");
    frame->idle();
    // Held as a copy, because the frame goes on drawing into its own buffer and this picture is
    // compared with it after the edit ends.
    const PixelBuffer before = frame->pixels();
    EXPECT_TRUE(caretColumns(before).empty());
    EXPECT_EQ(before.pixel(kFieldRect.left + 1, kFieldRect.top + 1), kField);

    openAtEnd();
    const int32_t textLeft =
        kFieldRect.left + (kFieldRect.width() - textWidth(kSmallFont, "ace")) / 2;
    // Read without an idle in between, so the press and the keys must draw at once. The caret
    // stands in the first column after the text, and at the text's left edge after Home.
    EXPECT_EQ(caretColumns(frame->pixels()),
              std::vector<int32_t>{textLeft + textWidth(kSmallFont, "ace")});
    key(kHome);
    EXPECT_EQ(caretColumns(frame->pixels()), std::vector<int32_t>{textLeft});

    // Ended, the field looks as it did before the edit.
    key(vk(VirtualKey::kReturn));
    for (int32_t y = kFieldRect.top; y < kFieldRect.bottom; ++y)
        for (int32_t x = kFieldRect.left; x < kFieldRect.right; ++x)
            ASSERT_EQ(frame->pixels().pixel(x, y), before.pixel(x, y)) << x << "," << y;

    // Far wider than the field, blank at both ends: scrolled so the caret and the
    // blank beside it show, never the middle of the text.
    field->setText(("     " + std::string(40, 'w') + "     ").c_str());
    openAtEnd();
    // Counts ink in the columns from the first up to but not including the second, clipped to the
    // field. At the end of the text the caret's own column is thus left out by passing it as the
    // upper bound; at the start the count begins one column to its right.
    const auto inkBetween = [&](int32_t from, int32_t to) {
        int32_t ink = 0;
        for (int32_t y = kFieldRect.top; y < kFieldRect.bottom; ++y)
            for (int32_t x = std::max(from, kFieldRect.left); x < std::min(to, kFieldRect.right);
                 ++x)
                ink += frame->pixels().pixel(x, y) != kField ? 1 : 0;
        return ink;
    };
    key(kEnd);
    auto columns = caretColumns(frame->pixels());
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_GE(columns[0], kFieldRect.right - 4);
    // The eight columns before the caret must show the trailing blanks, and ink must appear
    // further left. That rules out a scroll that places the caret properly but draws the wrong
    // part of the text.
    EXPECT_EQ(inkBetween(columns[0] - 8, columns[0]), 0);
    EXPECT_GT(inkBetween(kFieldRect.left, columns[0] - 8), 0);
    key(kHome);
    columns = caretColumns(frame->pixels());
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_LE(columns[0], kFieldRect.left + 3);
    EXPECT_EQ(inkBetween(columns[0] + 1, columns[0] + 9), 0);
    EXPECT_GT(inkBetween(columns[0] + 9, kFieldRect.right), 0);
}

TEST_F(TextEditFixture, TheSelectionShowsAsABandOverTheTextAndTheCaretOnlyWithoutOne) {
    field->setText("ace");
    press(kFieldRect.left + 3, kFieldRect.top + 8);
    frame->idle();
    const int32_t textLeft =
        kFieldRect.left + (kFieldRect.width() - textWidth(kSmallFont, "ace")) / 2;
    const int32_t textRight = textLeft + textWidth(kSmallFont, "ace");
    // Collects each column holding at least one pixel of the selection colour. The break adds a
    // column only once, so the list ascends and its first and last entries are the band's edges.
    const auto bandColumns = [&] {
        std::vector<int32_t> columns;
        for (int32_t x = kFieldRect.left; x < kFieldRect.right; ++x)
            for (int32_t y = kFieldRect.top; y < kFieldRect.bottom; ++y)
                if (frame->pixels().pixel(x, y) == CTextEdit::kSelectionColour) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    const std::vector<int32_t> band = bandColumns();
    ASSERT_FALSE(band.empty());
    EXPECT_EQ(band.front(), textLeft);
    // The band covers the text's width and no more: its last column is the one before textRight,
    // which is where the caret appears once End drops the selection.
    EXPECT_EQ(band.back(), textRight - 1);
    EXPECT_TRUE(caretColumns(frame->pixels()).empty());
    // The text shows light on the band.
    bool light = false;
    for (int32_t y = kFieldRect.top; y < kFieldRect.bottom; ++y)
        for (int32_t x = textLeft; x < textRight; ++x)
            light = light || frame->pixels().pixel(x, y) == CTextEdit::kSelectedTextColour;
    EXPECT_TRUE(light);

    key(vk(VirtualKey::kEnd));
    EXPECT_TRUE(bandColumns().empty());
    EXPECT_EQ(caretColumns(frame->pixels()), std::vector<int32_t>{textRight});
    key(kSelectAll);
    // Selecting again from the keyboard must give the same columns as the press that opened the
    // edit.
    EXPECT_EQ(bandColumns(), band);
}

#ifndef _WIN32
// Labels are UTF-8: the caret, Backspace and Delete step over a character of any
// length, and over bytes that are no UTF-8 as over one character.
struct Utf8KeysCase {
    const char* name;
    std::vector<KeyEvent> keys; // typed with the caret at the end
    std::string edited;
    int32_t caret; // in characters
};

class TextEditUtf8Keys : public TextEditFixture,
                         public ::testing::WithParamInterface<Utf8KeysCase> {};

// a, e acute, the euro sign, a grinning face, a stray byte, b.
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF"
                           "b";

// The sample has six characters in 1, 2, 3, 4, 1 and 1 bytes, twelve in total, so a caret that
// counted bytes would start at 12 and not 6. The stray byte must also come through an edit
// unchanged when nothing deletes it.
TEST_P(TextEditUtf8Keys, StepByCharactersAndNeverSplitOne) {
    const Utf8KeysCase& c = GetParam();
    field->setText(kMixed.c_str());
    openAtEnd();
    EXPECT_EQ(field->caret(), 6);
    for (const KeyEvent& k : c.keys)
        EXPECT_TRUE(key(k));
    EXPECT_EQ(field->editText(), c.edited);
    EXPECT_EQ(field->caret(), c.caret);
    key(vk(VirtualKey::kReturn));
    EXPECT_EQ(text(), c.edited);
}

// In BackspaceFourBytes the caret goes 6, 5, 4 and the whole four-byte face disappears, leaving 3.
// The literals are split before the final b because b is a hexadecimal digit and would otherwise
// be read as part of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextEditUtf8Keys,
    ::testing::Values(Utf8KeysCase{"LeftOverEach", {kL, kL, kL, kL, kL, kL, kL}, kMixed, 0},
                      Utf8KeysCase{"BackspaceTheStrayByte",
                                   {kL, kBack},
                                   "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                                   "b",
                                   4},
                      Utf8KeysCase{"BackspaceFourBytes",
                                   {kL, kL, kBack},
                                   "a\xC3\xA9\xE2\x82\xAC\xFF"
                                   "b",
                                   3},
                      Utf8KeysCase{"DeleteThreeBytes",
                                   {kHome, kR, kR, kDel},
                                   "a\xC3\xA9\xF0\x9F\x98\x80\xFF"
                                   "b",
                                   2},
                      Utf8KeysCase{"BackspaceTwoBytes",
                                   {kHome, kR, kR, kBack},
                                   "a\xE2\x82\xAC\xF0\x9F\x98\x80\xFF"
                                   "b",
                                   1},
                      Utf8KeysCase{"TypedBetweenMultiByteOnes",
                                   {kHome, kR, kR, chr(0x20AC), chr(0xA0)},
                                   "a\xC3\xA9\xE2\x82\xAC\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80\xFF"
                                   "b",
                                   4},
                      Utf8KeysCase{"TypedBeyondTheBasicPlane",
                                   {kHome, chr(0x1F600), chr(0x430)},
                                   "\xF0\x9F\x98\x80\xD0\xB0" + kMixed,
                                   2}),

    [](const auto& info) { return info.param.name; });

// The values cover both ends of the surrogate range, the first number past Unicode's last code
// point, control characters and a negative number. They are refused with false, unlike characters
// that merely find no room, which the field takes and drops.
TEST_F(TextEditFixture, NoCodePointThatIsNoCharacterIsTyped) {
    field->setText("x");
    openAtEnd();
    for (const int32_t c : {0xD800, 0xDFFF, 0x110000, 0x85, 0x9F, 0x7F, -1})
        EXPECT_FALSE(key(chr(c))) << c;
    EXPECT_EQ(field->editText(), "x");
}

// Whichever limit comes first applies. Two-byte letters reach 127 characters and 254 bytes
// together; euro signs stop at 84, since 84 times 3 is 252 and one more would make 255.
TEST_F(TextEditFixture, TheLimitsCountCharactersAndKeepTheBytesWhole) {
    // 127 characters of Latin-1 fit, two bytes each.
    field->setText("");
    openAtEnd();
    for (int i = 0; i < 130; ++i)
        EXPECT_TRUE(key(chr(0xE9)));
    EXPECT_EQ(field->caret(), 127);
    EXPECT_EQ(field->editText().size(), 254u);
    key(vk(VirtualKey::kReturn));

    // Three-byte characters stop at the field's 254 bytes, before a fourth would pass it.
    field->setText("");
    openAtEnd();
    for (int i = 0; i < 100; ++i)
        key(chr(0x20AC));
    EXPECT_EQ(field->caret(), 84);
    EXPECT_EQ(field->editText().size(), 252u);
    key(vk(VirtualKey::kReturn));

    // A text set longer than the field keeps is cut between characters, as is a read
    // into a smaller buffer.
    std::string euros;
    for (int i = 0; i < 90; ++i)
        euros += "\xE2\x82\xAC";
    field->setText(euros.c_str());
    // The 270 bytes are cut to 252, not 254, as the last two would be a broken euro sign. The
    // 128-byte read has 127 usable bytes and so returns 42 signs, or 126 bytes.
    EXPECT_EQ(text(), euros.substr(0, 252));
    char out[128];
    field->getText(out, sizeof out);
    EXPECT_EQ(std::string(out), euros.substr(0, 126));
    field->setText(("a" + euros).c_str());
    // The leading letter shifts the boundaries by one: 1 plus 84 times 3 is 253 for the field, and
    // 1 plus 42 times 3 is 127, which fills the smaller buffer exactly.
    EXPECT_EQ(text(), ("a" + euros).substr(0, 253));
    field->getText(out, sizeof out);
    EXPECT_EQ(std::string(out), ("a" + euros).substr(0, 127));
}

TEST_F(TextEditFixture, APressPutsTheCaretBetweenCharactersNeverInsideOne) {
    const std::string text = "\xC3\xA9\xE2\x82\xAC\xC3\xA9";
    field->setText(text.c_str());
    const int32_t textLeft =
        kFieldRect.left + (kFieldRect.width() - textWidth(kSmallFont, text)) / 2;
    // The first five bytes are the two-byte letter and the three-byte euro sign, so this boundary
    // is byte offset 5 but caret position 2.
    const int32_t afterEuro = textLeft + textWidth(kSmallFont, text.substr(0, 5));
    press(afterEuro, kFieldRect.top + 8); // opens the edit
    press(afterEuro, kFieldRect.top + 8);
    EXPECT_EQ(field->caret(), 2);
    type("-");
    EXPECT_EQ(field->editText(), "\xC3\xA9\xE2\x82\xAC-\xC3\xA9");
}
#endif

// Without a frame there is no focus to give or take, so the test calls the field's handlers itself
// with a context of its own. Opening, typing and ending must not rely on a frame being there, and
// looseFocus alone has to commit the changed text and report it once.
TEST(TextEditWithoutFrame, EditsAndReportsWhenNotInAFrame) {
    struct Count : CControlListener {
        void valueChanged(CDrawContext*, CControl*) override { ++reports; }
        int reports = 0;
    } count;
    PixelBuffer pixels(100, 60);
    DirtyRegion dirty;
    CDrawContext context(pixels, dirty);
    CTextEdit field(kFieldRect, &count, 48, "a", nullptr);
    field.mouse(&context, {kFieldRect.right, kFieldRect.top}, kLButton);
    EXPECT_TRUE(field.onKeyDown(&context, chr('b')));
    field.looseFocus(&context);
    EXPECT_FALSE(field.isEditing());
    EXPECT_EQ(count.reports, 1);
}

} // namespace
