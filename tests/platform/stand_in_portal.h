// A session bus of the test's own (a dbus-daemon with a policy of its own, so nothing on the
// machine is started on it) and a stand-in for the desktop portal's file chooser on it, served
// by a thread of its own: it records each call and answers as the test tells it.
#pragma once

#include "platform/dialogs/file_chooser.h"

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct DBusConnection;
struct DBusMessage;

namespace tbx::testing {

class PrivateSessionBus {
  public:
    // Starts the daemon, its socket in folder; address() is empty when it did not start.
    explicit PrivateSessionBus(const std::string& folder);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const std::string& address() const { return address_; }

  private:
    pid_t daemon_ = -1;
    std::string address_;
};

class StandInPortal {
  public:
    // How it answers OpenFile: its Response (0 chosen with the URIs, 1 cancelled, 2 failed), an
    // error instead of the request's path, or no Response at all.
    enum class Answer { kChosen, kCancelled, kFailed, kError, kNever };

    struct Call {
        std::string parentWindow;
        std::string title;
        std::string token;
        bool multiple = false;
        std::vector<platform::FileFilter> filters;
        platform::FileFilter currentFilter;
        std::string currentFolder; // its bytes, the zero at the end included
        bool hasCurrentFolder = false;
        std::string request; // the request's object path, as the portal makes it
    };

    // Connects to the bus at address and takes the portal's name; running() says whether it did.
    explicit StandInPortal(const std::string& address);
    ~StandInPortal();
    StandInPortal(const StandInPortal&) = delete;
    StandInPortal& operator=(const StandInPortal&) = delete;

    bool running() const { return thread_.joinable(); }
    // The answer to every call from now on; uris go with kChosen.
    void answerWith(Answer answer, std::vector<std::string> uris = {});
    std::vector<Call> calls() const;
    // The object paths Request.Close was called on.
    std::vector<std::string> closed() const;

  private:
    void serve();
    void respond(const std::string& request, Answer answer, const std::vector<std::string>& uris);

    DBusConnection* connection_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_; // guards what follows
    Answer answer_ = Answer::kNever;
    std::vector<std::string> uris_;
    std::vector<Call> calls_;
    std::vector<std::string> closed_;
};

} // namespace tbx::testing
