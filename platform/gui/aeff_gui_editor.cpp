/*
 * Links a host's editor calls to a CFrame and the window it is shown in. Key calls do not touch
 * the frame: they are translated by keyFromHost() and queued in keys_, and idle() later hands them
 * to the frame, runs a pending update and refreshes keysWanted_. That flag tells the key calls
 * whether a view had the focus at the last completed pass, so they can answer the host at once.
 */
#include "platform/gui/aeff_gui_editor.h"

#include "platform/gui/offscreen_window.h"
#include "platform/gui/text_encoding.h"

#include <new>

namespace tbx {

AEffGUIEditor::AEffGUIEditor(AudioEffect* e) : effect(e) {
    if (effect != nullptr) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() {
    if (frame != nullptr) frame->close();
}

// The host receives a pointer to the editor's own rect, not a copy, so it must not outlive the
// editor.
bool AEffGUIEditor::getRect(ERect** out) {
    if (out == nullptr) return false;
    *out = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parent) {
    systemWindow = parent;
    postUpdate();
    return true;
}

void AEffGUIEditor::close() {
    if (frame != nullptr) frame->close();
    frame = nullptr;
    systemWindow = nullptr;
    // Key calls are refused from here on, until an idle() with a frame finds a focused view again.
    keysWanted_.store(false, std::memory_order_relaxed);
}

void AEffGUIEditor::idle() {
    // With a busy frame nothing is taken out, so queued keys and a pending update wait for a later
    // call.
    if (frame == nullptr || frame->isBusy()) return;
    // If a handler below leads to close(), frame becomes null; the remaining steps therefore go
    // through this reference.
    CFrame& shown = *frame;
    const CFrame::Hold hold(shown);
    shown.pumpEvents();
    InputEvent key;
    // isClosed() is tested before pop(), so no further key is taken once an earlier one has closed
    // the frame.
    while (!shown.isClosed() && keys_.pop(key))
        shown.handleEvent(key);
    if (shown.isClosed()) return;
    // The flag is cleared before update() runs, so one set again meanwhile is kept for the next
    // idle().
    if (updateFlag_.exchange(false, std::memory_order_acquire)) update();
    if (shown.isClosed()) return;
    shown.idle();
    keysWanted_.store(shown.getFocusView() != nullptr, std::memory_order_relaxed);
    idleWork();
}

bool AEffGUIEditor::onKeyDown(int32_t character, int32_t virtualKey, int32_t modifiers) {
    if (!keysWanted_.load(std::memory_order_relaxed)) return false;
    InputEvent event;
    event.kind = InputEvent::Kind::kKeyDown;
    event.key = keyFromHost(character, virtualKey, modifiers);
    if (event.key.character == 0 && event.key.key == VirtualKey::kNone) return false;
    return keys_.push(event);
}

bool AEffGUIEditor::onKeyUp(int32_t character, int32_t virtualKey, int32_t modifiers) {
    // The field acts on presses; a release of a key it took is taken too.
    if (!keysWanted_.load(std::memory_order_relaxed)) return false;
    const KeyEvent key = keyFromHost(character, virtualKey, modifiers);
    return key.character != 0 || key.key != VirtualKey::kNone;
}

void AEffGUIEditor::setOffscreen(bool offscreen) {
    if (offscreen == offscreen_) return;
    // A window's kind is settled when window() creates it, so a change drops the old one and the
    // next window() call makes the other kind. The frame is closed first, while its window still
    // exists.
    close();
    window_.reset();
    offscreen_ = offscreen;
}

// Created on first request and owned by the editor; the pointer returned is good until
// setOffscreen() changes the kind or the editor goes.
NativeWindow* AEffGUIEditor::window() {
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

// The virtual key is tried first, then control characters, then the character itself. Modifiers
// are set before any return, so character 13 with shift and an unlisted virtual key gives kReturn
// with kShift.
KeyEvent keyFromHost(int32_t character, int32_t virtualKey, int32_t modifiers) {
    KeyEvent key;
    if ((modifiers & MODIFIER_SHIFT) != 0) key.modifiers |= kShift;
    if ((modifiers & MODIFIER_ALTERNATE) != 0) key.modifiers |= kAlt;
    if ((modifiers & MODIFIER_CONTROL) != 0) key.modifiers |= kControl;
    switch (virtualKey) {
    case VKEY_BACK: key.key = VirtualKey::kBack; return key;
    case VKEY_TAB: key.key = VirtualKey::kTab; return key;
    case VKEY_RETURN:
    case VKEY_ENTER: key.key = VirtualKey::kReturn; return key;
    case VKEY_ESCAPE: key.key = VirtualKey::kEscape; return key;
    case VKEY_END: key.key = VirtualKey::kEnd; return key;
    case VKEY_HOME: key.key = VirtualKey::kHome; return key;
    case VKEY_LEFT: key.key = VirtualKey::kLeft; return key;
    case VKEY_RIGHT: key.key = VirtualKey::kRight; return key;
    case VKEY_DELETE: key.key = VirtualKey::kDelete; return key;
    default: break;
    }
    // Some hosts give control characters in place of the virtual key.
    switch (character) {
    case 8: key.key = VirtualKey::kBack; return key;
    case 9: key.key = VirtualKey::kTab; return key;
    case 10:
    case 13: key.key = VirtualKey::kReturn; return key;
    case 27: key.key = VirtualKey::kEscape; return key;
    case 127: key.key = VirtualKey::kDelete; return key;
    default: break;
    }
    // The character itself: a code point (or, on Windows, the code page's byte).
    if (isCharacterKey(character)) key.character = character;
    return key;
}

} // namespace tbx
