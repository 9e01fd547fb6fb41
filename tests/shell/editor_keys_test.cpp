// Keys a host passes with its key calls, from a thread other than the one that idles
// the editor: taken (answered 1) only while a name field is being edited, and typed
// into it at the next idle.
#include "editor/tbx_editor.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using namespace tbx;

struct EditorKeys : ::testing::Test {
    EditorKeys() {
        editor = dynamic_cast<TBXEditor*>(synth.getEditor());
        editor->setOffscreen(true);
    }
    intptr_t key(int32_t opcode, int32_t character, int32_t virtualKey = 0) {
        intptr_t answer = 0;
        // The host's GUI thread is not the editor's idle thread.
        std::thread gui(
            [&] { answer = synth.dispatcher(opcode, character, virtualKey, nullptr, 0); });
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
    // "<empty>" with the caret at its end: three letters off, two on, and Enter.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(key(effEditKeyDown, 0, VKEY_BACK), 1);
    EXPECT_EQ(key(effEditKeyDown, 'o'), 1);
    EXPECT_EQ(key(effEditKeyUp, 'o'), 1);
    EXPECT_EQ(key(effEditKeyDown, 'k'), 1);
    EXPECT_EQ(nameOf(2), "<empty>"); // nothing typed until the editor idles
    EXPECT_EQ(key(effEditKeyDown, 0, VKEY_RETURN), 1);
    editor->idle();
    EXPECT_FALSE(editor->nameFields[2]->isEditing());
    EXPECT_EQ(nameOf(2), "<empok");
    EXPECT_EQ(key(effEditKeyDown, 'a'), 0); // the edit is over: the host's again
}

} // namespace
