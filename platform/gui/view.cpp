/*
 * Gives views input handlers that do nothing and redraws a view only when it is dirty. A control
 * tells its listener of changes and gestures, then answers whether its frame is still open, since
 * the listener may close it during the call.
 */
#include "platform/gui/view.h"

#include "platform/gui/frame.h"

namespace tbx {

void CView::mouse(CDrawContext*, CPoint, int32_t) {}

void CView::mouseMoved(CDrawContext*, CPoint, int32_t) {}

void CView::mouseReleased(CDrawContext*, CPoint, int32_t) {}

bool CView::onKeyDown(CDrawContext*, const KeyEvent&) { return false; }

// A view that is in no frame counts as open.
bool CView::frameClosed() const { return frame_ != nullptr && frame_->isClosed(); }

void CView::update(CDrawContext* context) {
    if (isDirty()) {
        draw(context);
        // Cleared after draw, so a setDirty() made while drawing asks for no further pass.
        dirty_ = false;
    }
}

CControl::CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : CView(size), listener_(listener), tag_(tag), background_(background) {
    if (background_ != nullptr) background_->remember();
}

CControl::~CControl() {
    // Pairs with the constructor's remember(), so background_ must stay the same in between.
    if (background_ != nullptr) background_->forget();
}

void CControl::update(CDrawContext* context) {
    if (isDirty()) {
        draw(context);
        markDrawn();
    }
}

bool CControl::report(CDrawContext* context) {
    if (listener_ != nullptr) listener_->valueChanged(context, this);
    return !frameClosed();
}

bool CControl::beginEdit(CDrawContext* context) {
    if (listener_ != nullptr) listener_->controlBeginEdit(context, this);
    return !frameClosed();
}

bool CControl::endEdit(CDrawContext* context) {
    if (listener_ != nullptr) listener_->controlEndEdit(context, this);
    return !frameClosed();
}

} // namespace tbx
