#include "platform/gui/gui_editor.h"

#include "platform/gui/offscreen_window.h"

#include <new>

namespace tbx {

GUIEditor::~GUIEditor() {
    if (frame != nullptr) frame->close();
}

bool GUIEditor::open(void* parent) {
    systemWindow = parent;
    postUpdate();
    return true;
}

void GUIEditor::close() {
    if (frame != nullptr) frame->close();
    frame = nullptr;
    systemWindow = nullptr;
    keysWanted_.store(false, std::memory_order_relaxed);
}

void GUIEditor::idle() {
    if (frame == nullptr || frame->isBusy()) return;
    CFrame& shown = *frame;
    const CFrame::Hold hold(shown);
    shown.pumpEvents();
    InputEvent key;
    while (!shown.isClosed() && keys_.pop(key))
        shown.handleEvent(key);
    if (shown.isClosed()) return;
    if (updateFlag_.exchange(false, std::memory_order_acquire)) update();
    if (shown.isClosed()) return;
    shown.idle();
    keysWanted_.store(shown.getFocusView() != nullptr, std::memory_order_relaxed);
    idleWork();
}

bool GUIEditor::keyDown(const KeyEvent& key) {
    if (!keysWanted_.load(std::memory_order_relaxed)) return false;
    if (key.character == 0 && key.key == VirtualKey::kNone) return false;
    InputEvent event;
    event.kind = InputEvent::Kind::kKeyDown;
    event.key = key;
    return keys_.push(event);
}

bool GUIEditor::keyUp(const KeyEvent& key) {
    if (!keysWanted_.load(std::memory_order_relaxed)) return false;
    return key.character != 0 || key.key != VirtualKey::kNone;
}

void GUIEditor::setOffscreen(bool offscreen) {
    if (offscreen == offscreen_) return;
    close();
    window_.reset();
    offscreen_ = offscreen;
}

NativeWindow* GUIEditor::window() {
    if (window_ == nullptr) {
        try {
            if (offscreen_)
                window_ = std::make_unique<OffscreenWindow>();
            else
                window_ = createSystemWindow();
        } catch (const std::bad_alloc&) {
            return nullptr; // no window this time; the host may try again
        }
    }
    return window_.get();
}

} // namespace tbx
