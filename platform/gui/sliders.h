// A handle that slides along a track: the volume fader and the pan slider. The
// handle's travel is given in window pixels, from minPos to maxPos, as the position
// of its top edge (vertical) or left edge (horizontal).
#pragma once

#include "platform/gui/view.h"

#include <cstdint>

namespace tbx {

// Where the minimum sits: a vertical slider has kBottom or kTop, a horizontal one
// kRight or kLeft. Without either a slider grows upward or to the right.
enum : int32_t {
    kLeft = 8,
    kRight = 16,  // 1.0 at the left
    kTop = 32,    // 1.0 at the bottom
    kBottom = 64, // 1.0 at the top
};

class CSlider : public CControl {
  public:
    enum class Axis { kVertical, kHorizontal };

    // GUI thread, as every operation here; takes a reference on handle, if given.
    // offset is where in background the track's picture starts.
    CSlider(Axis axis, const CRect& size, CControlListener* listener, int32_t tag, int32_t minPos,
            int32_t maxPos, CBitmap* handle, CBitmap* background, CPoint offset, int32_t style);
    ~CSlider() override;

    // The handle's place across the axis, from the slider's top left corner (along
    // the axis only the travel counts).
    void setOffsetHandle(CPoint offset);
    // Where the handle is drawn for the value now, inside the track even when the
    // value lies outside 0..1.
    CRect handleRect() const;

    void draw(CDrawContext* context) override;
    // Left press: Alt resets to the default; on the handle it is grabbed; elsewhere
    // on the track the handle's centre jumps to the pointer.
    void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
    // Drags the handle with the pointer; Shift moves it a tenth as fast.
    void mouseMoved(CDrawContext* context, CPoint where, int32_t buttons) override;
    void mouseReleased(CDrawContext* context, CPoint where, int32_t buttons) override;

  private:
    int32_t along(CPoint p) const { return axis_ == Axis::kVertical ? p.y : p.x; }
    int32_t handleLength() const;
    // The value whose handle starts at pos, in 0..1.
    float valueAt(double pos) const;
    // Value per pixel of pointer movement along the axis.
    double valuePerPixel() const;
    // Takes value, clamped to 0..1; draws and reports when that changes it. False when
    // the frame was closed meanwhile.
    bool change(CDrawContext* context, double value);

    Axis axis_;
    int32_t minPos_;
    int32_t maxPos_;
    CBitmap* handle_;
    CPoint offset_;
    CPoint offsetHandle_;
    bool maxAtLow_; // 1.0 at the top or left end of the travel

    // The drag under way: the pointer and value it is measured from, re-taken
    // whenever Shift goes down or up, so the handle never jumps.
    bool dragging_ = false;
    bool fine_ = false;
    int32_t anchorPos_ = 0;
    double anchorValue_ = 0.0;
    int32_t lastPos_ = 0;
};

class CVerticalSlider : public CSlider {
  public:
    CVerticalSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t minPos,
                    int32_t maxPos, CBitmap* handle, CBitmap* background, CPoint offset,
                    int32_t style)
        : CSlider(Axis::kVertical, size, listener, tag, minPos, maxPos, handle, background, offset,
                  style) {}
};

class CHorizontalSlider : public CSlider {
  public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t minPos,
                      int32_t maxPos, CBitmap* handle, CBitmap* background, CPoint offset,
                      int32_t style)
        : CSlider(Axis::kHorizontal, size, listener, tag, minPos, maxPos, handle, background,
                  offset, style) {}
};

} // namespace tbx
