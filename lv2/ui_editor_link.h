// The editor an LV2 instance owns for its whole life, and the UI that has it open, if any.
// The instrument tells the editor of changes from any thread, so the editor is made once with
// the instance and outlives the instrument; a UI only opens it into the host's window and
// closes it again.
#pragma once

#include "editor/editor_host.h"
#include "editor/tbx_editor.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace tbx {

class Lv2Ui;

class Lv2EditorLink {
  public:
    Lv2EditorLink() = default;
    Lv2EditorLink(const Lv2EditorLink&) = delete;
    Lv2EditorLink& operator=(const Lv2EditorLink&) = delete;

    // control, once, while the instance is made; false (and no UI later) when the editor
    // could not be had
    bool make(EditorHost& host);
    // control, while the instance goes and before its instrument does: a UI still open is
    // closed and told that the instance is gone
    void shutDown();

    // any thread: the instrument changed a value
    void parameterChanged(int32_t index, float value) {
        if (TBXEditor* editor = editor_.load(std::memory_order_acquire))
            editor->setParameter(index, value);
    }
    // GUI thread: the user's change and gestures, for the open UI to tell the host
    void parameterAutomated(int32_t index, float value);
    bool touch(int32_t index, bool grabbed);

    // GUI thread; the editor, or null when none could be made
    TBXEditor* editor() const { return editor_.load(std::memory_order_relaxed); }
    // GUI thread; false while another UI has the editor open
    bool attach(Lv2Ui& ui);
    void detach(const Lv2Ui& ui);

  private:
    std::unique_ptr<TBXEditor> owned_;
    // Set once owned_ holds the editor, read by parameterChanged on any thread.
    std::atomic<TBXEditor*> editor_{nullptr};
    Lv2Ui* ui_ = nullptr; // GUI thread
};

} // namespace tbx
