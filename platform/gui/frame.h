// The editor's window: a background, the views in the order they were added, the
// picture they draw into, and the routing of input to them.
#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/dirty_region.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/native_window.h"
#include "platform/gui/view.h"

#include <vector>

namespace tbx {

class CFrame final : private InputSink {
  public:
    // GUI thread; opens window as a child of parent, the size of size, and draws into
    // pixels (made that size); see isOpen. Window and pixels outlive the frame, so a
    // window opened again does not start from fresh memory.
    CFrame(const CRect& size, void* parent, NativeWindow& window, PixelBuffer& pixels);
    // Deletes every view, then closes the window; see close for a frame that may be busy.
    ~CFrame();

    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    // False when the window could not be opened in the parent given.
    bool isOpen() const { return open_; }

    // GUI thread. Closes the window at once and takes no more input; the frame deletes
    // itself, with every view, once none of its handlers runs: now, or when the outermost
    // returns. A host may close the editor from inside any call a handler makes to it,
    // and the handler, on the stack still, must find its view where it was; it sees
    // isClosed and returns touching nothing more. The caller forgets the frame.
    void close();
    bool isClosed() const { return closed_; }
    // True while a handler of the frame runs, or any Hold of it lives.
    bool isBusy() const { return holds_ > 0; }

    // Keeps the frame from being deleted while it lives, closed or not: for code that
    // calls out with the frame's views at hand.
    class Hold {
      public:
        explicit Hold(CFrame& frame) : frame_(frame) { ++frame_.holds_; }
        ~Hold() {
            if (--frame_.holds_ == 0 && frame_.closed_) delete &frame_;
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        CFrame& frame_;
    };

    // Takes a reference on background.
    void setBackground(CBitmap* background);
    // The frame owns view from here on; false (and view deleted) when out of memory.
    bool addView(CView* view);
    int32_t viewCount() const { return static_cast<int32_t>(views_.size()); }
    CView* viewAt(int32_t i) const { return views_[i]; }
    // The last-added view holding where, or the modal view if it does; else null.
    CView* viewAtPoint(CPoint where) const;

    // While a view is modal, presses go to it alone, and only inside it.
    void setModalView(CView* view) { modal_ = view; }
    CView* getModalView() const { return modal_; }
    // The view keys go to (a text field being edited).
    void setFocusView(CView* view);
    CView* getFocusView() const { return focus_; }

    // Background and every view, all of it blitted at the next flush.
    void redraw();
    // Asks the next idle pass for a whole redraw (a new frame starts so).
    void invalidateAll() { fullRedraw_ = true; }
    // The idle pass: the whole picture the first time, then what changed (only the
    // modal view while there is one), and blits it.
    void idle();
    // Takes the window's waiting events and acts on them.
    void pumpEvents();
    // One event, as the window would hand it.
    void handleEvent(const InputEvent& event) override;
    // Blits what was drawn since the last flush.
    void flush();

    CDrawContext* drawContext() { return &context_; }
    const PixelBuffer& pixels() const { return pixels_; }
    const CRect& getViewSize() const { return size_; }
    NativeWindow& window() const { return window_; }

  private:
    void press(const InputEvent& event);

    CRect size_;
    PixelBuffer& pixels_;
    DirtyRegion dirty_;
    CDrawContext context_{pixels_, dirty_};
    NativeWindow& window_;
    bool open_ = false;
    bool closed_ = false;
    int32_t holds_ = 0;
    bool fullRedraw_ = true;
    CBitmap* background_ = nullptr;
    std::vector<CView*> views_;
    CView* modal_ = nullptr;
    CView* focus_ = nullptr;
    CView* pressed_ = nullptr; // the view a held button pressed in
};

} // namespace tbx
