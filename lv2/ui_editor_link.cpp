/*
 * Joins the instrument's editor to at most one open UI. Value changes from the instrument go
 * straight to the editor, while the user's edits pass through the attached UI and are dropped when
 * there is none.
 */
#include "lv2/ui_editor_link.h"

#include "lv2/ui_instance.h"

namespace tbx {

bool Lv2EditorLink::make(EditorHost& host) {
    if (owned_ != nullptr) return true;
    try {
        owned_ = std::make_unique<TBXEditor>(host);
    } catch (...) {
        return false;
    }
    // Published only once fully built, so parameterChanged on another thread finds either null or
    // a finished editor.
    editor_.store(owned_.get(), std::memory_order_release);
    return true;
}

void Lv2EditorLink::shutDown() {
    if (ui_ == nullptr) return;
    // The close may end a drag, which the UI still tells the host of.
    if (owned_ != nullptr) owned_->close();
    ui_->instanceGone();
    ui_ = nullptr;
}

void Lv2EditorLink::parameterAutomated(int32_t index, float value) {
    if (ui_ != nullptr) ui_->automated(index, value);
}

bool Lv2EditorLink::touch(int32_t index, bool grabbed) {
    return ui_ != nullptr && ui_->touch(index, grabbed);
}

bool Lv2EditorLink::attach(Lv2Ui& ui) {
    if (ui_ != nullptr && ui_ != &ui) return false;
    ui_ = &ui;
    return true;
}

void Lv2EditorLink::detach(const Lv2Ui& ui) {
    if (ui_ == &ui) ui_ = nullptr;
}

} // namespace tbx
