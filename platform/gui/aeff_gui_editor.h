// The editor base of a plug-in with a toolkit window: the window's rectangle, its
// frame while it is open, the idle pass that redraws, and the keys a host passes on.
#pragma once

#include "platform/gui/frame.h"
#include "platform/gui/key_queue.h"
#include "platform/vst/aeff_editor.h"
#include "platform/vst/audio_effect.h"

#include <atomic>
#include <memory>

namespace tbx {

class AEffGUIEditor : public AEffEditor {
  public:
    // control; registers itself as effect's editor, which owns it from then on
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    // any time, also before the window opens
    bool getRect(ERect** rect) override;
    // GUI thread: keeps the parent and raises the update flag; the derived editor
    // builds its frame after this
    bool open(void* parent) override;
    // GUI thread: closes the frame, which goes with every control once no handler of
    // its runs (a host may close the editor from inside a call the editor makes)
    void close() override;
    // GUI thread: the window's events, the keys the host passed on, the redraw of
    // whatever changed, then idleWork; an idle asked for from inside a call the pass
    // made does nothing, and the pass under way goes on alone
    void idle() override;
    // GUI thread, from idle when the update flag was raised
    virtual void update() {}
    // any thread: asks idle for an update; set last, so that idle sees what was
    // written before it
    virtual void postUpdate() { updateFlag_.store(true, std::memory_order_release); }
    void setParameter(int32_t, float) override {}
    bool onKeyDown(int32_t character, int32_t virtualKey, int32_t modifiers) override;
    bool onKeyUp(int32_t character, int32_t virtualKey, int32_t modifiers) override;

    // control; true: windows are drawn offscreen (tests and tools), not on a display
    void setOffscreen(bool offscreen);
    CFrame* getFrame() const { return frame; }
    bool updateRaised() const { return updateFlag_.load(std::memory_order_relaxed); }

  protected:
    // The window a frame opens in (offscreen, or the system's), made once, and the
    // picture the frame draws into; both kept from one opening to the next.
    NativeWindow* window();
    PixelBuffer& pixels() { return pixels_; }
    // GUI thread, at the end of each idle pass: the derived editor's own work, with the
    // frame held as for a handler of its
    virtual void idleWork() {}

    AudioEffect* effect;
    ERect rect{};
    CFrame* frame = nullptr;
    void* systemWindow = nullptr;

  private:
    bool offscreen_ = false;
    std::unique_ptr<NativeWindow> window_;
    PixelBuffer pixels_;
    std::atomic<bool> updateFlag_{false};
    // Set by idle while a text field takes keys, read by the host's key calls.
    std::atomic<bool> keysWanted_{false};
    KeyQueue keys_;
};

// A key as the host's key call gives it; kNone and 0 when it is none the toolkit uses.
KeyEvent keyFromHost(int32_t character, int32_t virtualKey, int32_t modifiers);

} // namespace tbx
