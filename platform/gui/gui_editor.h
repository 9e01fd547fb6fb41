// The editor base of a plug-in with a toolkit window, whatever format hosts it: the
// window's rectangle, its frame while it is open, the idle pass that redraws, and the
// keys a host passes on. A format's glue turns the host's window calls into these.
#pragma once

#include "platform/gui/frame.h"
#include "platform/gui/key_queue.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace tbx {

class GUIEditor {
  public:
    GUIEditor() = default;
    virtual ~GUIEditor();

    GUIEditor(const GUIEditor&) = delete;
    GUIEditor& operator=(const GUIEditor&) = delete;

    // any time, also before the window opens; the derived editor sets it when it is made
    const CRect& windowRect() const { return rect; }
    // GUI thread: keeps the parent and raises the update flag; the derived editor
    // builds its frame after this
    virtual bool open(void* parent);
    // GUI thread: closes the frame, which goes with every control once no handler of
    // its runs (a host may close the editor from inside a call the editor makes)
    virtual void close();
    // GUI thread: the window's events, the keys the host passed on, the redraw of
    // whatever changed, then idleWork; an idle asked for from inside a call the pass
    // made does nothing, and the pass under way goes on alone
    virtual void idle();
    // GUI thread, from idle when the update flag was raised
    virtual void update() {}
    // any thread: asks idle for an update; set last, so that idle sees what was
    // written before it
    virtual void postUpdate() { updateFlag_.store(true, std::memory_order_release); }
    // control; a parameter changed (host, program switch or the editor itself)
    virtual void setParameter(int32_t, float) {}
    // control (the host's GUI thread, which need not be the one that idles); a key the
    // host passes on, queued for the next idle; true when the editor takes it, which it
    // does only while a text field takes keys. A release is taken when the key is one the
    // toolkit uses, as the field acts on presses.
    bool keyDown(const KeyEvent& key);
    bool keyUp(const KeyEvent& key);

    // control; true: windows are drawn offscreen (tests and tools), not on a display
    void setOffscreen(bool offscreen);
    CFrame* getFrame() const { return frame; }
    bool updateRaised() const { return updateFlag_.load(std::memory_order_relaxed); }
    // GUI thread; the host's window the editor was opened in, nullptr while closed
    void* parentWindow() const { return systemWindow; }
    // GUI thread; the editor's own window inside the parent, 0 while none is open (or
    // it is offscreen)
    uintptr_t nativeWindowId() const { return window_ != nullptr ? window_->id() : 0; }

  protected:
    // The window a frame opens in (offscreen, or the system's), made once, and the
    // picture the frame draws into; both kept from one opening to the next.
    NativeWindow* window();
    PixelBuffer& pixels() { return pixels_; }
    // GUI thread, at the end of each idle pass: the derived editor's own work, with the
    // frame held as for a handler of its
    virtual void idleWork() {}

    CRect rect;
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

} // namespace tbx
