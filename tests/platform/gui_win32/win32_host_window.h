// The host's side of a Win32 window test: a top-level window of the test's own class
// standing for the host's editor window, the host's message loop, and what the screen
// shows read back. Needs a display: under wine, an X server (xvfb-run).
#pragma once

#include "platform/gui/native_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tbx::test {

// Dispatches every message waiting for this thread, as the host's loop does.
inline void runHostMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A black top-level window at 0, 0 of the screen, its client area width x height;
// it clips its children, as a host's editor window does.
inline HWND makeHostWindow(int width, int height) {
    static const wchar_t* const name = [] {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = DefWindowProcW;
        info.hInstance = GetModuleHandleW(nullptr);
        info.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        info.lpszClassName = L"TbxTestHostWindow";
        RegisterClassExW(&info);
        return info.lpszClassName;
    }();
    const HWND window =
        CreateWindowExW(0, name, L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                        height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(window);
    runHostMessages();
    return window;
}

inline std::vector<HWND> childrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

inline std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// What window shows, as 0x00RRGGBB rows top down: a copy of its device context
// into a DIB of our own.
inline PixelBuffer grab(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    PixelBuffer result(width, height);
    if (width <= 0 || height <= 0) return result;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC screen = GetDC(window);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib != nullptr && bits != nullptr) {
        const HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                result.setPixel(x, y, pixels[y * width + x] & 0xFFFFFF);
        SelectObject(memory, old);
        DeleteObject(dib);
    }
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return result;
}

// Runs the host's loop until done() or 5 s have passed.
inline bool runHostUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        runHostMessages();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// A test with a display to make windows on; skipped where there is none.
class Win32WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without an X server wine makes no window at all.
        const HWND probe = makeHostWindow(8, 8);
        const bool shown = probe != nullptr;
        if (probe != nullptr) DestroyWindow(probe);
        if (!shown) GTEST_SKIP() << "no display to make windows on (run under xvfb-run)";
        // The real pointer stays off the windows, so that it moves nothing in them.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    void TearDown() override {
        for (HWND window : hosts_)
            if (IsWindow(window)) DestroyWindow(window);
        runHostMessages();
    }
    HWND host(int width, int height) {
        const HWND window = makeHostWindow(width, height);
        hosts_.push_back(window);
        return window;
    }

  private:
    std::vector<HWND> hosts_;
};

} // namespace tbx::test
