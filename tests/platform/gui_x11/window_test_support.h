// What the X11 window tests share: a sink that keeps what it is handed, readable
// events for failure messages, and the host's side of error handling.
#pragma once

#include "platform/gui/native_window.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tbx::test {

class RecordingSink : public InputSink {
  public:
    void handleEvent(const InputEvent& event) override { events.push_back(event); }
    std::vector<InputEvent> events;
};

inline std::string describe(const InputEvent& e) {
    static const char* const kinds[] = {"press", "move", "release", "keydown", "keyup", "expose"};
    std::string s = kinds[static_cast<int>(e.kind)];
    auto bits = [](int32_t b) {
        std::string t;
        const std::pair<int32_t, const char*> names[] = {{kLButton, "L"},    {kMButton, "M"},
                                                         {kRButton, "R"},    {kShift, "Shift"},
                                                         {kControl, "Ctrl"}, {kAlt, "Alt"}};
        for (const auto& [bit, name] : names)
            if ((b & bit) != 0) t += std::string(" ") + name;
        return t;
    };
    switch (e.kind) {
    case InputEvent::Kind::kPress:
    case InputEvent::Kind::kMove:
    case InputEvent::Kind::kRelease:
        return s + " " + std::to_string(e.where.x) + "," + std::to_string(e.where.y) +
               bits(e.buttons);
    case InputEvent::Kind::kKeyDown:
    case InputEvent::Kind::kKeyUp:
        return s + " char " + std::to_string(e.key.character) + " key " +
               std::to_string(static_cast<int>(e.key.key)) + bits(e.key.modifiers);
    case InputEvent::Kind::kExpose:
        return s + " " + std::to_string(e.exposed.left) + "," + std::to_string(e.exposed.top) +
               "," + std::to_string(e.exposed.right) + "," + std::to_string(e.exposed.bottom);
    }
    return s;
}

inline std::vector<std::string> describe(const std::vector<InputEvent>& events) {
    std::vector<std::string> result;
    for (const InputEvent& e : events)
        result.push_back(describe(e));
    return result;
}

// The server hands events to the window's connection in its own time: pump until
// sink holds count of them, or give up after a while.
inline void pumpUntil(NativeWindow& window, RecordingSink& sink, size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    window.pumpEvents(sink);
    while (sink.events.size() < count && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        window.pumpEvents(sink);
    }
}

// Connections, sockets and files the process holds: what a window left open shows here.
inline int openDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Stands for the host's own X error handler, installed for the guard's life.
class HostErrorHandler {
  public:
    HostErrorHandler() : previous_(XSetErrorHandler(&handle)) { calls_ = 0; }
    ~HostErrorHandler() { XSetErrorHandler(previous_); }
    HostErrorHandler(const HostErrorHandler&) = delete;
    HostErrorHandler& operator=(const HostErrorHandler&) = delete;

    int calls() const { return calls_; }
    // Whether the handler in place is still the host's.
    bool installed() const {
        const XErrorHandler current = XSetErrorHandler(&handle);
        return current == &handle;
    }

  private:
    static int handle(Display*, XErrorEvent*) {
        ++calls_;
        return 0;
    }
    static inline int calls_ = 0;
    XErrorHandler previous_;
};

} // namespace tbx::test
