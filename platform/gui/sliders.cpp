/*
 * Maps a value in 0..1 to a handle position along one axis, and pointer positions back to values.
 * handleRect goes from value to pixels; valueAt and valuePerPixel go the other way, so all three
 * must agree on the travel and on maxAtLow_. A left press begins an edit, moves during the drag
 * pass through change, and the release ends the edit, with dragging_ linking the calls. Where
 * beginEdit or change returns false, the handlers return at once without touching a member.
 */
#include "platform/gui/sliders.h"

#include <algorithm>
#include <cmath>

namespace tbx {
namespace {

// 0..1, and a value that is no number at all counts as 0.
double clampUnit(double v) { return v >= 0.0 ? std::min(v, 1.0) : 0.0; }

} // namespace

// A vertical slider has 1.0 at the top unless kTop is given without kBottom; a horizontal one has
// it at the left only with kRight.
CSlider::CSlider(Axis axis, const CRect& size, CControlListener* listener, int32_t tag,
                 int32_t minPos, int32_t maxPos, CBitmap* handle, CBitmap* background,
                 CPoint offset, int32_t style)
    : CControl(size, listener, tag, background), axis_(axis), minPos_(minPos), maxPos_(maxPos),
      handle_(handle), offset_(offset),
      maxAtLow_(axis == Axis::kVertical ? (style & kBottom) != 0 || (style & kTop) == 0
                                        : (style & kRight) != 0) {
    if (handle_ != nullptr) handle_->remember();
}

CSlider::~CSlider() {
    if (handle_ != nullptr) handle_->forget();
}

void CSlider::setOffsetHandle(CPoint offset) {
    offsetHandle_ = offset;
    setDirty();
}

int32_t CSlider::handleLength() const {
    if (handle_ == nullptr) return 0;
    return axis_ == Axis::kVertical ? handle_->getHeight() : handle_->getWidth();
}

CRect CSlider::handleRect() const {
    const int32_t width = handle_ != nullptr ? handle_->getWidth() : 0;
    const int32_t height = handle_ != nullptr ? handle_->getHeight() : 0;
    const auto step =
        static_cast<int32_t>(std::lround(clampUnit(value_) * double(maxPos_ - minPos_)));
    // With a travel of 10 to 110, 0.25 gives a step of 25: position 85 when maxAtLow_, else 35.
    const int32_t pos = maxAtLow_ ? maxPos_ - step : minPos_ + step;
    if (axis_ == Axis::kVertical) {
        const int32_t left = size_.left + offsetHandle_.x;
        return {left, pos, left + width, pos + height};
    }
    const int32_t top = size_.top + offsetHandle_.y;
    return {pos, top, pos + width, top + height};
}

float CSlider::valueAt(double pos) const {
    const int32_t travel = maxPos_ - minPos_;
    // With no travel there is nothing to divide by, so the value stays, merely clamped.
    if (travel == 0) return static_cast<float>(clampUnit(value_));
    const double v = maxAtLow_ ? (maxPos_ - pos) / travel : (pos - minPos_) / travel;
    return static_cast<float>(clampUnit(v));
}

double CSlider::valuePerPixel() const {
    const int32_t travel = maxPos_ - minPos_;
    if (travel == 0) return 0.0;
    return (maxAtLow_ ? -1.0 : 1.0) / travel;
}

void CSlider::draw(CDrawContext* context) {
    if (context == nullptr) return;
    if (background_ != nullptr) context->drawBitmap(*background_, size_, offset_);
    if (handle_ != nullptr) {
        // A travel longer than the track still leaves the handle on the track.
        const CRect handle = handleRect();
        // The source offset skips what was cut off: a handle at 5 on a track from 8 is drawn from
        // its column 3.
        const CRect shown = handle.intersection(size_);
        if (!shown.isEmpty())
            context->drawBitmapTransparent(*handle_, shown,
                                           {shown.left - handle.left, shown.top - handle.top});
    }
    markDrawn();
}

void CSlider::mouse(CDrawContext* context, CPoint where, int32_t buttons) {
    dragging_ = false;
    if ((buttons & kLButton) == 0) return;
    if ((buttons & kAlt) != 0) {
        if (beginEdit(context) && change(context, getDefaultValue())) endEdit(context);
        return;
    }
    // The drag is one gesture, from this press to the release.
    if (!beginEdit(context)) return;
    const int32_t pos = along(where);
    const CRect handle = handleRect();
    const int32_t start = axis_ == Axis::kVertical ? handle.top : handle.left;
    const int32_t length = handleLength();
    // Half the length is taken off because valueAt expects the handle's start: a press at 50 with
    // a handle of 20 puts it at 40.
    if ((pos < start || pos >= start + length) && !change(context, valueAt(pos - length / 2.0)))
        return;
    dragging_ = true;
    fine_ = (buttons & kShift) != 0;
    anchorPos_ = pos;
    anchorValue_ = clampUnit(value_);
    lastPos_ = pos;
}

void CSlider::mouseMoved(CDrawContext* context, CPoint where, int32_t buttons) {
    if (!dragging_) return;
    const int32_t pos = along(where);
    const bool fine = (buttons & kShift) != 0;
    if (fine != fine_) {
        // Measure from here on at the new speed.
        fine_ = fine;
        // Anchoring at the last position, not this one, counts the current movement at the new
        // speed.
        anchorPos_ = lastPos_;
        anchorValue_ = clampUnit(value_);
    }
    lastPos_ = pos;
    const double perPixel = valuePerPixel() * (fine_ ? 0.1 : 1.0);
    // Measured from the anchor rather than added up, so a pointer that overshoots an end must come
    // back before the handle moves.
    change(context, anchorValue_ + (pos - anchorPos_) * perPixel);
}

void CSlider::mouseReleased(CDrawContext* context, CPoint, int32_t) {
    if (!dragging_) return;
    dragging_ = false;
    endEdit(context);
}

bool CSlider::change(CDrawContext* context, double value) {
    const auto v = static_cast<float>(clampUnit(value));
    // An unchanged value is neither drawn nor reported, yet counts as success.
    if (v == value_) return true;
    value_ = v;
    draw(context);
    return report(context);
}

} // namespace tbx
