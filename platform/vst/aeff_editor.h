// What the plug-in base needs of an editor: the window opcodes reach it through
// these operations. The GUI toolkit derives its editor base from it.
#pragma once

#include "platform/vst/vst2_abi.h"

#include <cstdint>

namespace tbx {

class AEffEditor {
  public:
    virtual ~AEffEditor() = default;

    // control (GUI thread); may be asked before the window is open
    virtual bool getRect(ERect** rect) = 0;
    // control (GUI thread); parent: the host's native window
    virtual bool open(void* parent) = 0;
    // control (GUI thread); the host may reopen afterwards
    virtual void close() = 0;
    // control (GUI thread); drains the window's own events and redraws
    virtual void idle() = 0;
    // control; a parameter changed (host, program switch or the editor itself)
    virtual void setParameter(int32_t index, float value) = 0;
    // control (the host's GUI thread, which need not be the one that idles); a key the
    // host passes on: character, virtual key and modifiers as effEditKeyDown gives
    // them; true when the editor takes it
    virtual bool onKeyDown(int32_t character, int32_t virtualKey, int32_t modifiers) {
        (void)character, (void)virtualKey, (void)modifiers;
        return false;
    }
    virtual bool onKeyUp(int32_t character, int32_t virtualKey, int32_t modifiers) {
        (void)character, (void)virtualKey, (void)modifiers;
        return false;
    }
};

} // namespace tbx
