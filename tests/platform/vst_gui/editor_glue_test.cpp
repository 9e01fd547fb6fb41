// The VST 2 glue over an editor that knows nothing of VST 2: the host's window opcodes
// reach the editor through the plug-in base, and a key the host passes on reaches the
// view that has the focus at the next idle.
#include "platform/gui/view.h"
#include "platform/vst/aeff_gui_editor.h"
#include "platform/vst/audio_effect_x.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

using namespace tbx;

// A view that keeps the keys it is given.
class KeyView : public CView {
  public:
    explicit KeyView(const CRect& size) : CView(size) {}
    bool onKeyDown(CDrawContext*, const KeyEvent& key) override {
        keys.push_back(key);
        return true;
    }
    std::vector<KeyEvent> keys;
};

// A square window with one view, which may take the focus; every call is recorded.
class SquareEditor : public GUIEditor {
  public:
    explicit SquareEditor(std::vector<std::string>& calls) : calls_(calls) {
        rect = CRect(0, 0, 120, 80);
    }
    bool open(void* parent) override {
        calls_.push_back("open");
        GUIEditor::open(parent);
        frame = new (std::nothrow) CFrame(rect, parent, *window(), pixels());
        view = new KeyView(CRect(10, 10, 50, 30));
        frame->addView(view);
        if (focused) frame->setFocusView(view);
        return true;
    }
    void close() override {
        calls_.push_back("close");
        GUIEditor::close();
    }
    void setParameter(int32_t index, float value) override {
        calls_.push_back("parameter " + std::to_string(index) + " " + std::to_string(value));
    }
    void idleWork() override { calls_.push_back("idle"); }

    bool focused = false;
    KeyView* view = nullptr;

  private:
    std::vector<std::string>& calls_;
};

class BarePlugin : public AudioEffectX {
  public:
    BarePlugin() : AudioEffectX(nullptr, 1, 4) {}
};

struct EditorGlue : ::testing::Test {
    EditorGlue() : editor(new AEffGUIEditor<SquareEditor>(calls)) {
        plugin.setEditor(editor);
        editor->setOffscreen(true);
        calls.clear(); // the switch to offscreen closes what was never open
    }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) {
        AEffect* effect = plugin.getAeffect();
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    std::vector<std::string> calls;
    BarePlugin plugin;
    AEffGUIEditor<SquareEditor>* editor; // the plug-in owns it
    int parent = 0;                      // a host window stand-in; offscreen draws nowhere
};

TEST_F(EditorGlue, TheWindowOpcodesReachTheEditor) {
    EXPECT_NE(plugin.getAeffect()->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1); // before any open, as hosts ask
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 80);
    EXPECT_EQ(rect->right, 120);

    EXPECT_EQ(dispatch(effEditOpen, 0, 0, nullptr), 0); // no window: refused, not opened
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, &parent), 1);
    EXPECT_EQ(editor->parentWindow(), &parent);
    EXPECT_EQ(editor->nativeWindowId(), 0u); // offscreen: no window system knows it
    dispatch(effEditIdle);
    plugin.getEditor()->setParameter(7, 0.5f);
    dispatch(effEditClose);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->parentWindow(), nullptr);
    const std::vector<std::string> expected = {"open", "idle", "parameter 7 0.500000", "close"};
    EXPECT_EQ(calls, expected);
}

TEST_F(EditorGlue, KeysAreTakenOnlyWhileAViewHasTheFocus) {
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, &parent), 1);
    dispatch(effEditIdle);
    EXPECT_EQ(dispatch(effEditKeyDown, 'a'), 0); // the host's own
    EXPECT_EQ(dispatch(effEditKeyUp, 'a'), 0);
    dispatch(effEditClose);

    editor->focused = true;
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, &parent), 1);
    dispatch(effEditIdle); // the focus is seen by the idle pass
    EXPECT_EQ(dispatch(effEditKeyDown, 'a', 0, nullptr, MODIFIER_SHIFT), 1);
    EXPECT_EQ(dispatch(effEditKeyDown, 0, VKEY_RETURN), 1);
    EXPECT_EQ(dispatch(effEditKeyDown, 1), 0); // no key the toolkit knows
    EXPECT_EQ(dispatch(effEditKeyUp, 'a'), 1);
    EXPECT_TRUE(editor->view->keys.empty()); // queued for the thread that idles
    dispatch(effEditIdle);
    ASSERT_EQ(editor->view->keys.size(), 2u);
    EXPECT_EQ(editor->view->keys[0].character, 'a');
    EXPECT_EQ(editor->view->keys[0].modifiers, kShift);
    EXPECT_EQ(editor->view->keys[1].key, VirtualKey::kReturn);

    dispatch(effEditClose);
    EXPECT_EQ(dispatch(effEditKeyDown, 'a'), 0); // closed: the host's again
}

} // namespace
