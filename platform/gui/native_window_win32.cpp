// The window contract on Windows: a child of the host's window, of a class the
// library registers on its own module. The window procedure runs inside the host's
// message loop on the GUI thread; it queues the input for the next idle pass and
// repaints what the screen lost from the last picture it was shown, so nothing of
// ours needs a timer or a thread.
#include "platform/gui/input_win32.h"
#include "platform/gui/native_window.h"
#include "platform/module/module_instance.h"

#include <new>
#include <utility>
#include <vector>

namespace tbx {

namespace {

constexpr wchar_t kClassName[] = L"TamborixEditor";

class Win32Window final : public NativeWindow {
  public:
    ~Win32Window() override { close(); }

    bool open(void* parent, int32_t width, int32_t height) override;
    void blit(const PixelBuffer& pixels, const CRect& area) override;
    void pumpEvents(InputSink& sink) override;
    void close() override;
    uintptr_t id() const override { return reinterpret_cast<uintptr_t>(window_); }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC dc, const RECT& area) const;
    void queue(const InputEvent& event);
    void input(UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    // The picture last blitted, which WM_PAINT copies from; its owner keeps it alive
    // for as long as the window.
    const PixelBuffer* pixels_ = nullptr;
    std::vector<InputEvent> pending_;
    int32_t dragButtons_ = 0; // buttons held while we have the mouse captured
    CPoint lastPoint_;
};

// The class lives on the library's own module. A library loaded again, maybe at
// another address, finds a class of the same name left behind by the one before (no
// one unregisters it) and takes it over only if its procedure is not ours.
bool registerClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    if (GetClassInfoExW(instance, kClassName, &info) != 0) {
        if (info.lpfnWndProc == procedure) return true;
        UnregisterClassW(kClassName, instance);
    }
    info = WNDCLASSEXW{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = procedure;
    info.hInstance = instance;
    info.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    info.hbrBackground = nullptr; // nothing is painted under our picture
    info.lpszClassName = kClassName;
    return RegisterClassExW(&info) != 0;
}

bool Win32Window::open(void* parent, int32_t width, int32_t height) {
    // Opened again without a close, the old window goes first.
    close();
    const auto parentWindow = static_cast<HWND>(parent);
    if (parentWindow == nullptr || IsWindow(parentWindow) == 0 || width <= 0 || height <= 0)
        return false;
    const auto instance = static_cast<HINSTANCE>(platform::moduleInstance());
    if (!registerClass(instance, &procedure)) return false;
    width_ = width;
    height_ = height;
    // WM_NCCREATE hands this window its object, so messages sent during creation
    // already find it.
    const HWND created =
        CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width,
                        height, parentWindow, nullptr, instance, this);
    if (created == nullptr) {
        window_ = nullptr;
        return false;
    }
    window_ = created;
    return true;
}

void Win32Window::blit(const PixelBuffer& pixels, const CRect& area) {
    pixels_ = &pixels;
    if (window_ == nullptr) return;
    const CRect r = area.intersection(pixels.bounds()).intersection({0, 0, width_, height_});
    if (r.isEmpty()) return;
    const HDC dc = GetDC(window_);
    if (dc == nullptr) return;
    paint(dc, RECT{r.left, r.top, r.right, r.bottom});
    ReleaseDC(window_, dc);
}

void Win32Window::paint(HDC dc, const RECT& area) const {
    const CRect r = CRect(area.left, area.top, area.right, area.bottom)
                        .intersection(pixels_ != nullptr ? pixels_->bounds() : CRect{});
    if (r.isEmpty()) return;
    // The rows of the area alone, as a top-down DIB of their own: the source then
    // covers the DIB from its first row to its last, where top-down and bottom-up
    // readings of the source's y agree. 0x00RRGGBB in memory is the DIB's BGRx.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels_->width();
    info.bmiHeader.biHeight = -r.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(r.width()),
                      static_cast<DWORD>(r.height()), r.left, 0, 0, static_cast<UINT>(r.height()),
                      pixels_->row(r.top), &info, DIB_RGB_COLORS);
}

void Win32Window::pumpEvents(InputSink& sink) {
    // A handler may run a message loop of its own (a file dialog): what the window
    // procedure queues meanwhile waits for the next pump.
    std::vector<InputEvent> events;
    events.swap(pending_);
    for (const InputEvent& event : events)
        sink.handleEvent(event);
}

void Win32Window::close() {
    if (window_ != nullptr) DestroyWindow(window_); // WM_DESTROY forgets it
    window_ = nullptr;
    pixels_ = nullptr;
    pending_.clear();
    dragButtons_ = 0;
}

void Win32Window::queue(const InputEvent& event) {
    // Moves between two idle passes only need the last one.
    if (event.kind == InputEvent::Kind::kMove && !pending_.empty() &&
        pending_.back().kind == InputEvent::Kind::kMove &&
        pending_.back().buttons == event.buttons) {
        pending_.back() = event;
        return;
    }
    try {
        pending_.push_back(event);
    } catch (const std::bad_alloc&) {
        // Out of memory: the event is lost, not the host's message loop.
    }
}

void Win32Window::input(UINT message, WPARAM wParam, LPARAM lParam) {
    InputEvent event;
    if (!translateWin32Message(message, wParam, lParam, keyboardModifiers(), event)) return;
    switch (event.kind) {
    case InputEvent::Kind::kPress:
        // The keyboard comes with a press, for a text field; the mouse stays ours
        // for the drag, also outside the window.
        if (GetFocus() != window_) SetFocus(window_);
        if (dragButtons_ == 0) SetCapture(window_);
        dragButtons_ = buttonsDown(wParam);
        break;
    case InputEvent::Kind::kRelease:
        dragButtons_ = buttonsDown(wParam);
        if (dragButtons_ == 0 && GetCapture() == window_) ReleaseCapture();
        break;
    default: break;
    }
    lastPoint_ = event.where;
    queue(event);
}

LRESULT CALLBACK Win32Window::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = window_;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(window, &ps);
        if (dc != nullptr) {
            if (pixels_ != nullptr)
                paint(dc, ps.rcPaint);
            else
                FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            EndPaint(window, &ps);
        }
        return 0;
    }
    case WM_ERASEBKGND: return 1; // the picture covers it all
    case WM_GETDLGCODE:
        // In a host's dialog, arrows, Tab, Return and Escape are the text field's.
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: input(message, wParam, lParam); return 0;
    case WM_CAPTURECHANGED:
        // Someone else took the mouse mid-drag: the drag ends where it was last seen,
        // so no control is left thinking a button is held.
        if (dragButtons_ != 0) {
            queue(pointerEvent(InputEvent::Kind::kRelease, lastPoint_, dragButtons_));
            dragButtons_ = 0;
        }
        return 0;
    case WM_DESTROY:
        // Ours by close(), or the host's parent taken down with us: either way the
        // handle is gone, and close() has nothing left to do.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        window_ = nullptr;
        pending_.clear();
        dragButtons_ = 0;
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

std::unique_ptr<NativeWindow> createSystemWindow() { return std::make_unique<Win32Window>(); }

} // namespace tbx
