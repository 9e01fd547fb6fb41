// Keys a host passes with its key calls, from a thread other than the one that idles
// the editor: taken (answered 1) only while a name field is being edited, and typed
// into it at the next idle.
#include "editor/tbx_editor.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>

namespace {

using namespace tbx;

struct EditorKeys : ::testing::Test {
    EditorKeys() {
        editor = dynamic_cast<TBXEditor*>(synth.getEditor());
        editor->setOffscreen(true);
    }
    intptr_t key(int32_t opcode, int32_t character, int32_t virtualKey = 0,
                 float modifiers = 0.0f) {
        intptr_t answer = 0;
        // The host's GUI thread is not the editor's idle thread.
        std::thread gui(
            [&] { answer = synth.dispatcher(opcode, character, virtualKey, nullptr, modifiers); });
        gui.join();
        return answer;
    }
    std::string nameOf(int32_t channel) {
        char text[256] = {};
        editor->nameFields[channel]->getText(text);
        return text;
    }

    TamborixSynth synth{tbx::testing::quietHost};
    TBXEditor* editor = nullptr;
};

TEST_F(EditorKeys, KeysReachAFieldBeingEditedAndAreTheHostsOtherwise) {
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(synth.getAeffect()->flags & effFlagsHasEditor);
    EXPECT_EQ(key(effEditKeyDown, 'a'), 0); // no window

    ASSERT_TRUE(editor->open(nullptr));
    editor->idle();
    EXPECT_EQ(key(effEditKeyDown, 'a'), 0); // no field being edited

    const CRect field = editor->nameFields[2]->getViewSize();
    editor->getFrame()->handleEvent(
        pointerEvent(InputEvent::Kind::kPress, {field.right - 1, field.top + 8}));
    editor->idle();
    // A channel without a name opens empty: Backspace has nothing to take, two letters
    // on, and Enter.
    EXPECT_EQ(key(effEditKeyDown, 0, VKEY_BACK), 1);
    EXPECT_EQ(key(effEditKeyDown, 'o'), 1);
    EXPECT_EQ(key(effEditKeyUp, 'o'), 1);
    EXPECT_EQ(key(effEditKeyDown, 'k'), 1);
    EXPECT_EQ(nameOf(2), ""); // nothing typed until the editor idles
    EXPECT_EQ(key(effEditKeyDown, 0, VKEY_RETURN), 1);
    editor->idle();
    EXPECT_FALSE(editor->nameFields[2]->isEditing());
    EXPECT_EQ(nameOf(2), "ok");
    EXPECT_EQ(key(effEditKeyDown, 'a'), 0); // the edit is over: the host's again
}

// The modifiers come as a float. One that is no number, or beyond the int range, is no
// modifier: the letter is typed as a plain one. Control keeps a letter out of the field.
TEST_F(EditorKeys, AModifierValueBeyondTheIntRangeIsNoModifier) {
    ASSERT_TRUE(editor->open(nullptr));
    editor->idle();
    const CRect field = editor->nameFields[5]->getViewSize();
    editor->getFrame()->handleEvent(
        pointerEvent(InputEvent::Kind::kPress, {field.right - 1, field.top + 8}));
    editor->idle(); // the field opens empty

    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float modifiers;
        char letter;
        bool typed;
    };
    const Case cases[] = {
        {0.0f, 'a', true},
        {static_cast<float>(MODIFIER_CONTROL), 'b', false},
        {std::numeric_limits<float>::quiet_NaN(), 'c', true},
        {inf, 'd', true},
        {-inf, 'e', true},
        {2147483648.0f, 'f', true},
        {-3e9f, 'g', true},
        {std::numeric_limits<float>::max(), 'h', true},
    };
    std::string typed;
    for (const Case& c : cases) {
        EXPECT_EQ(key(effEditKeyDown, c.letter, 0, c.modifiers), 1) << c.modifiers;
        EXPECT_EQ(key(effEditKeyUp, c.letter, 0, c.modifiers), 1) << c.modifiers;
        if (c.typed) typed += c.letter;
    }
    EXPECT_EQ(key(effEditKeyDown, 0, VKEY_RETURN), 1);
    editor->idle();
    EXPECT_EQ(nameOf(5), typed);
}

} // namespace
