// The window contract on X11: a child of the host's window on a connection of our
// own. The host's Display is never touched, no thread of ours exists, and every
// call to the server sits inside an error trap, so an error of ours (a parent the
// host gave wrongly or has destroyed) never reaches the host's error handler.
#include "platform/gui/error_trap_x11.h"
#include "platform/gui/input_x11.h"
#include "platform/gui/native_window.h"
#include "platform/gui/pixel_format_x11.h"

#include <cstdint>
#include <vector>

namespace tbx {

namespace {

// The protocol's limit on a window's side.
constexpr int32_t kMaxSide = 32767;

class X11Window final : public NativeWindow {
  public:
    ~X11Window() override { close(); }

    bool open(void* parent, int32_t width, int32_t height) override;
    void blit(const PixelBuffer& pixels, const CRect& area) override;
    void pumpEvents(InputSink& sink) override;
    void close() override;
    uintptr_t id() const override { return windowAlive_ ? static_cast<uintptr_t>(window_) : 0; }

  private:
    bool createWindow(Window parent);
    void release(); // inside a trap

    Display* display_ = nullptr;
    Window window_ = 0;
    bool windowAlive_ = false; // false once the host destroyed the parent with it
    GC gc_ = nullptr;
    Colormap colormap_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    X11PixelWriter writer_;
};

bool X11Window::open(void* parent, int32_t width, int32_t height) {
    // Opened again without a close, the old window goes first.
    close();
    if (parent == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return false;
    width_ = width;
    height_ = height;
    X11ErrorTrap trap(display_);
    const auto parentWindow = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));
    if (createWindow(parentWindow) && trap.sync()) return true;
    release();
    return false;
}

bool X11Window::createWindow(Window parent) {
    // The parent is asked first: a dead one or no window at all fails here.
    XWindowAttributes parentAttributes;
    if (XGetWindowAttributes(display_, parent, &parentAttributes) == 0) return false;
    XVisualInfo visual;
    if (!chooseVisual(display_, parentAttributes, visual)) return false;
    if (!writer_.setUp(display_, visual)) return false;

    XSetWindowAttributes attributes{};
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask;
    attributes.background_pixmap = None; // no clearing before our picture comes
    attributes.border_pixel = 0;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = kX11WindowEvents;
    int depth = CopyFromParent;
    Visual* windowVisual = nullptr; // that is, the parent's
    if (visual.visual != parentAttributes.visual) {
        colormap_ = XCreateColormap(display_, parentAttributes.root, visual.visual, AllocNone);
        attributes.colormap = colormap_;
        mask |= CWColormap;
        depth = visual.depth;
        windowVisual = visual.visual;
    }
    window_ = XCreateWindow(display_, parent, 0, 0, static_cast<unsigned>(width_),
                            static_cast<unsigned>(height_), 0, depth, InputOutput, windowVisual,
                            mask, &attributes);
    windowAlive_ = window_ != 0;
    if (!windowAlive_) return false;
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    XMapWindow(display_, window_);
    return gc_ != nullptr;
}

void X11Window::blit(const PixelBuffer& pixels, const CRect& area) {
    if (display_ == nullptr || !windowAlive_) return;
    const CRect r = area.intersection(pixels.bounds()).intersection({0, 0, width_, height_});
    if (r.isEmpty()) return;
    X11ErrorTrap trap(display_);
    writer_.put(display_, window_, gc_, pixels, r);
    // Waiting for the server (not just flushing) keeps a slow one from piling up
    // pictures, and leaves any error to this trap.
    trap.sync();
}

void X11Window::pumpEvents(InputSink& sink) {
    if (display_ == nullptr) return;
    std::vector<InputEvent> events;
    {
        X11ErrorTrap trap(display_);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MappingNotify) {
                // Key lookups follow a keyboard the user has just remapped.
                XRefreshKeyboardMapping(&event.xmapping);
                continue;
            }
            if (event.xany.window != window_) continue;
            if (event.type == DestroyNotify) windowAlive_ = false;
            InputEvent input;
            if (translateX11Event(event, input)) events.push_back(input);
        }
    }
    // Outside the trap: the sink may draw and blit, which sets one of its own.
    for (const InputEvent& event : events)
        sink.handleEvent(event);
}

void X11Window::close() {
    if (display_ == nullptr) return;
    X11ErrorTrap trap(display_);
    release();
}

void X11Window::release() {
    if (windowAlive_) XDestroyWindow(display_, window_);
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    if (colormap_ != 0) XFreeColormap(display_, colormap_);
    // Closing waits for the server, so an error of the calls above still meets the trap.
    XCloseDisplay(display_);
    display_ = nullptr;
    window_ = 0;
    windowAlive_ = false;
    gc_ = nullptr;
    colormap_ = 0;
}

} // namespace

std::unique_ptr<NativeWindow> createSystemWindow() { return std::make_unique<X11Window>(); }

} // namespace tbx
