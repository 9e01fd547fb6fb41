/*
 * Owns the views of one window, draws them into a buffer its creator supplies and blits the areas
 * marked dirty. Input runs from pumpEvents through the window to handleEvent and on to the pressed
 * or focused view; painting runs from idle through the views to flush. A handler may close the
 * frame while it runs, so close shuts the window at once but leaves the deletion until no hold is
 * left.
 */
#include "platform/gui/frame.h"

#include <new>

namespace tbx {

CFrame::CFrame(const CRect& size, void* parent, NativeWindow& window, PixelBuffer& pixels)
    : size_(size), pixels_(pixels), window_(window) {
    // A buffer of the right size is used again; otherwise the creator's own buffer is replaced.
    if (pixels_.width() != size.width() || pixels_.height() != size.height())
        pixels_ = PixelBuffer(size.width(), size.height());
    // An empty buffer leaves open_ false without asking the window.
    open_ = !pixels_.isEmpty() && window_.open(parent, size.width(), size.height());
}

CFrame::~CFrame() {
    modal_ = nullptr;
    focus_ = nullptr;
    pressed_ = nullptr;
    for (CView* view : views_)
        delete view;
    views_.clear();
    if (background_ != nullptr) background_->forget();
    if (open_) window_.close();
}

void CFrame::close() {
    if (closed_) return;
    closed_ = true;
    modal_ = nullptr;
    focus_ = nullptr;
    pressed_ = nullptr;
    // The window may be opened again for another frame before this one goes.
    if (open_) window_.close();
    open_ = false;
    // The frame may be gone after this, so callers must not touch it once close returns.
    if (holds_ == 0) delete this;
}

void CFrame::setBackground(CBitmap* background) {
    // Taking the new reference first lets the current background be set again: a count of 1 goes
    // to 2 and back, not to 0 and deletion.
    if (background != nullptr) background->remember();
    if (background_ != nullptr) background_->forget();
    background_ = background;
}

bool CFrame::addView(CView* view) {
    if (view == nullptr) return false;
    try {
        views_.push_back(view);
    } catch (const std::bad_alloc&) {
        // The frame owns the view even on failure, so the caller must not use it after false.
        delete view;
        return false;
    }
    view->setFrame(this);
    return true;
}

CView* CFrame::viewAtPoint(CPoint where) const {
    if (modal_ != nullptr) return modal_->getViewSize().pointInside(where) ? modal_ : nullptr;
    // Later views are drawn over earlier ones, so the search runs from the top down.
    for (auto it = views_.rbegin(); it != views_.rend(); ++it)
        if ((*it)->getViewSize().pointInside(where)) return *it;
    return nullptr;
}

void CFrame::setFocusView(CView* view) { focus_ = view; }

void CFrame::redraw() {
    if (background_ != nullptr)
        context_.drawBitmap(*background_, pixels_.bounds());
    else
        context_.fillRect(pixels_.bounds(), kBlack);
    for (CView* view : views_)
        if (view != modal_) view->draw(&context_);
    // A modal view covers the others.
    if (modal_ != nullptr) modal_->draw(&context_);
    for (CView* view : views_)
        view->setDirty(false);
    context_.invalidate(pixels_.bounds());
    fullRedraw_ = false;
}

void CFrame::idle() {
    if (fullRedraw_) {
        redraw();
    } else if (modal_ != nullptr) {
        // The other views are not updated meanwhile, as they could draw over the modal one.
        modal_->update(&context_);
    } else {
        for (CView* view : views_)
            view->update(&context_);
    }
    flush();
}

void CFrame::pumpEvents() {
    if (!open_) return;
    // The window hands on the rest of what it took also after a handler closed us.
    const Hold hold(*this);
    window_.pumpEvents(*this);
}

void CFrame::flush() {
    if (open_)
        for (const CRect& area : dirty_)
            window_.blit(pixels_, area);
    dirty_.clear();
}

void CFrame::handleEvent(const InputEvent& event) {
    if (closed_) return;
    const Hold hold(*this);
    switch (event.kind) {
    case InputEvent::Kind::kPress: press(event); break;
    case InputEvent::Kind::kMove:
        if (pressed_ != nullptr) pressed_->mouseMoved(&context_, event.where, event.buttons);
        break;
    case InputEvent::Kind::kRelease:
        if (pressed_ != nullptr) {
            CView* view = pressed_;
            // Cleared before the call, so a press begun inside the handler is not wiped
            // afterwards.
            pressed_ = nullptr;
            view->mouseReleased(&context_, event.where, event.buttons);
        }
        break;
    case InputEvent::Kind::kKeyDown:
        if (focus_ != nullptr) focus_->onKeyDown(&context_, event.key);
        break;
    case InputEvent::Kind::kKeyUp: break;
    case InputEvent::Kind::kExpose: context_.invalidate(event.exposed); break;
    }
}

void CFrame::press(const InputEvent& event) {
    if ((event.buttons & (kLButton | kMButton | kRButton)) == 0) return;
    CView* target = viewAtPoint(event.where);
    // A press anywhere but the field being edited ends the edit first.
    if (focus_ != nullptr && focus_ != target) {
        CView* leaving = focus_;
        // Cleared first, so that a nested press cannot end the same edit twice.
        focus_ = nullptr;
        leaving->looseFocus(&context_);
        // The hold in handleEvent keeps the frame alive here, but a closed one takes no press.
        if (closed_) return;
    }
    if (target == nullptr) return;
    // Set before the call: if the handler closes the frame, close clears it and it stays null.
    pressed_ = target;
    target->mouse(&context_, event.where, event.buttons);
}

} // namespace tbx
