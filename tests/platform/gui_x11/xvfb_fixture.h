// A virtual X server of the test's own, and the host's side of a window test: a
// connection of the test's, top-level windows made on it, and their pixels read
// back. Tests run with no display of the user's, so each test starts its server on
// a display number the server picks itself, and stops it at the end.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace tbx::test {

// Xvfb on the PATH; empty when it is not installed.
inline std::string findXvfb() {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// One Xvfb process, with one screen of the given depth.
class XvfbServer {
  public:
    explicit XvfbServer(int depth = 24, int width = 1024, int height = 768) {
        const std::string binary = findXvfb();
        int fds[2];
        if (binary.empty() || pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // The server writes the display number it took to this descriptor.
        const std::string writeFd = std::to_string(fds[1]);
        const std::string screen =
            std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
        std::vector<std::string> args = {binary, "-displayfd", writeFd, "-screen", "0",
                                         screen, "-nolisten",  "tcp",   "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool spawned =
            posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (!spawned) pid_ = -1;
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        while (spawned && poll(&wait, 1, 20000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty())
            name_ = ":" + number;
        else
            stop();
    }
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return !name_.empty(); }
    // ":N", for XOpenDisplay and DISPLAY.
    const std::string& name() const { return name_; }

  private:
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        name_.clear();
    }

    pid_t pid_ = -1;
    std::string name_;
};

// A test with a server of its own, DISPLAY naming it (so code under test that opens
// "the" display reaches it), and a connection of its own standing for the host's.
class XvfbTest : public ::testing::Test {
  protected:
    // The depth of the server's screen; a fixture for other visuals overrides it.
    virtual int screenDepth() const { return 24; }

    void SetUp() override {
        if (findXvfb().empty())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server to "
                            "test the window on";
        server_ = std::make_unique<XvfbServer>(screenDepth());
        ASSERT_TRUE(server_->running()) << "Xvfb did not start";
        if (const char* old = std::getenv("DISPLAY")) savedDisplay_ = old;
        setenv("DISPLAY", server_->name().c_str(), 1);
        display_ = XOpenDisplay(server_->name().c_str());
        ASSERT_NE(display_, nullptr) << "no connection to " << server_->name();
    }

    void TearDown() override {
        if (display_ != nullptr) XCloseDisplay(display_);
        display_ = nullptr;
        if (savedDisplay_)
            setenv("DISPLAY", savedDisplay_->c_str(), 1);
        else
            unsetenv("DISPLAY");
        server_.reset();
    }

    Display* display() const { return display_; }

    // A mapped window on the root, black, as a host's editor window would be.
    Window makeTopLevel(int width, int height) {
        const int screen = DefaultScreen(display_);
        const Window window =
            XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                BlackPixel(display_, screen), BlackPixel(display_, screen));
        XMapWindow(display_, window);
        XSync(display_, False);
        return window;
    }

    std::vector<Window> childrenOf(Window window) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> result;
        if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0)
            result.assign(children, children + count);
        if (children != nullptr) XFree(children);
        return result;
    }

    // What the screen shows at x, y of window, as 0x00RRGGBB, each channel scaled
    // up from the bits the window's visual has.
    uint32_t pixelAt(Window window, int x, int y) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window, &attributes);
        XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return 0xFFFFFFFF;
        const unsigned long value = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        const Visual* v = attributes.visual;
        uint32_t rgb = 0;
        for (unsigned long mask : {v->red_mask, v->green_mask, v->blue_mask}) {
            if (mask == 0) return 0xFFFFFFFF; // a visual with a palette: no colours to tell
            const unsigned long top = mask >> std::countr_zero(mask);
            const unsigned long channel = (value & mask) >> std::countr_zero(mask);
            rgb = rgb << 8 | static_cast<uint32_t>((channel * 255 + top / 2) / top);
        }
        return rgb;
    }

    // The fewest bits any channel of window's visual has.
    int channelBits(Window window) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window, &attributes);
        const Visual* v = attributes.visual;
        return std::min({std::popcount(v->red_mask), std::popcount(v->green_mask),
                         std::popcount(v->blue_mask)});
    }

  private:
    std::unique_ptr<XvfbServer> server_;
    Display* display_ = nullptr;
    std::optional<std::string> savedDisplay_;
};

} // namespace tbx::test
