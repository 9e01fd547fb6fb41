// The VST 2 face of a toolkit editor: the host's window opcodes, its rectangle record and
// its key codes, onto an editor built on GUIEditor. The editor itself knows nothing of
// VST 2; the plug-in makes it as AEffGUIEditor<TheEditor>(its arguments) and registers it
// with the plug-in base, which owns it from then on.
#pragma once

#include "platform/gui/gui_editor.h"
#include "platform/vst/aeff_editor.h"

#include <type_traits>
#include <utility>

namespace tbx {

// A key as the host's key call gives it; kNone and 0 when it is none the toolkit uses.
KeyEvent keyFromHost(int32_t character, int32_t virtualKey, int32_t modifiers);

// The window's rectangle as the host's record holds it.
ERect hostRect(const CRect& rect);

template <typename Editor> class AEffGUIEditor final : public Editor, public AEffEditor {
    static_assert(std::is_base_of_v<GUIEditor, Editor>);

  public:
    // control; the editor's own constructor with these arguments
    template <typename... Arguments>
    explicit AEffGUIEditor(Arguments&&... arguments)
        : Editor(std::forward<Arguments>(arguments)...),
          rect_(hostRect(static_cast<const GUIEditor&>(*this).windowRect())) {}

    // Any thread may ask; the rectangle is fixed once the editor is made.
    bool getRect(ERect** rect) override {
        if (rect == nullptr) return false;
        *rect = &rect_;
        return true;
    }
    bool open(void* parent) override { return Editor::open(parent); }
    void close() override { Editor::close(); }
    void idle() override { Editor::idle(); }
    void setParameter(int32_t index, float value) override { Editor::setParameter(index, value); }
    bool onKeyDown(int32_t character, int32_t virtualKey, int32_t modifiers) override {
        return this->keyDown(keyFromHost(character, virtualKey, modifiers));
    }
    bool onKeyUp(int32_t character, int32_t virtualKey, int32_t modifiers) override {
        return this->keyUp(keyFromHost(character, virtualKey, modifiers));
    }

  private:
    ERect rect_;
};

} // namespace tbx
