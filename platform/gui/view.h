// Everything the frame shows is a view; a control is a view with a value that the
// user changes and a listener that is told of each change.
#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/geometry.h"
#include "platform/gui/input_event.h"

#include <cstdint>

namespace tbx {

class CFrame;

class CView {
  public:
    explicit CView(const CRect& size) : size_(size) {}
    virtual ~CView() = default;

    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    // Draws the view where it stands.
    virtual void draw(CDrawContext* context) { (void)context; }
    // A press inside the view; buttons holds the buttons and modifiers.
    virtual void mouse(CDrawContext* context, CPoint where, int32_t buttons);
    // While the button that pressed in this view is held: the pointer moved, then let go.
    virtual void mouseMoved(CDrawContext* context, CPoint where, int32_t buttons);
    virtual void mouseReleased(CDrawContext* context, CPoint where, int32_t buttons);
    // A key for the view that holds the keyboard focus; true when it used the key.
    virtual bool onKeyDown(CDrawContext* context, const KeyEvent& key);
    // The focus left the view (a press elsewhere, or the window closing).
    virtual void looseFocus(CDrawContext* context) { (void)context; }
    // Redraws the view if it changed since it was last drawn.
    virtual void update(CDrawContext* context);
    virtual bool isDirty() const { return dirty_; }
    void setDirty(bool dirty = true) { dirty_ = dirty; }

    const CRect& getViewSize() const { return size_; }
    virtual void setViewSize(const CRect& size) { size_ = size; }
    CFrame* getFrame() const { return frame_; }
    void setFrame(CFrame* frame) { frame_ = frame; }
    // True once the frame the view is in was closed (see CFrame::close).
    bool frameClosed() const;

  protected:
    CRect size_;
    CFrame* frame_ = nullptr;
    bool dirty_ = false;
};

class CControl;

class CControlListener {
  public:
    // GUI thread: the user changed control, which has its new value already
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
    // GUI thread: a gesture of several changes (a drag) begins and ends around them
    virtual void controlBeginEdit(CDrawContext* context, CControl* control) {
        (void)context, (void)control;
    }
    virtual void controlEndEdit(CDrawContext* context, CControl* control) {
        (void)context, (void)control;
    }

  protected:
    ~CControlListener() = default;
};

class CControl : public CView {
  public:
    // Takes a reference on background, if given, for the control's life.
    CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background);
    ~CControl() override;

    virtual void setValue(float value) { value_ = value; }
    float getValue() const { return value_; }
    void setDefaultValue(float value) { defaultValue_ = value; }
    float getDefaultValue() const { return defaultValue_; }
    int32_t getTag() const { return tag_; }
    CControlListener* getListener() const { return listener_; }
    CBitmap* getBackground() const { return background_; }

    // Redraws when the value differs from the one last drawn.
    void update(CDrawContext* context) override;
    bool isDirty() const override { return dirty_ || value_ != drawnValue_; }

  protected:
    // Each tells the listener, if any; false when the frame was closed meanwhile, and
    // the control then returns at once.
    bool report(CDrawContext* context);
    bool beginEdit(CDrawContext* context);
    bool endEdit(CDrawContext* context);
    // Called by draw: what is on screen now shows the current value.
    void markDrawn() {
        drawnValue_ = value_;
        dirty_ = false;
    }

    CControlListener* listener_;
    int32_t tag_;
    CBitmap* background_;
    float value_ = 0.0f;
    float defaultValue_ = 0.5f;
    float drawnValue_ = 0.0f;
};

} // namespace tbx
