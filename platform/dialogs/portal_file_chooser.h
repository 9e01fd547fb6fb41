// The file chooser of the desktop portal, asked over the session bus: what sandboxed hosts and
// desktops without zenity or kdialog offer. The call is sent and its answer read without ever
// waiting on the portal, so the GUI thread goes on serving the host.
#pragma once

#include "platform/dialogs/file_chooser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DBusConnection;
struct DBusMessage;

namespace tbx::platform {

class PortalFileChooser {
  public:
    // kUnavailable: the portal turned the call down before showing anything; another dialog
    // should be asked instead.
    enum class Status { kRunning, kChosen, kCancelled, kFailed, kUnavailable };

    PortalFileChooser() = default;
    // GUI thread; closes a dialog still open
    ~PortalFileChooser();
    PortalFileChooser(const PortalFileChooser&) = delete;
    PortalFileChooser& operator=(const PortalFileChooser&) = delete;

    // GUI thread. Sends the request to the portal of the session bus and returns; false at once
    // when there is no session bus, no portal on it (it is not started for us), a request it
    // cannot carry (text that is not UTF-8), or the bus fails, and while a dialog is open. Only
    // the bus itself is waited for, never the portal.
    bool start(const FileRequest& request, const std::string& startFolder);
    // GUI thread, never waits; as FileChooser's, and kUnavailable (once) as above
    Status poll(std::vector<std::string>* paths);
    // GUI thread; asks the portal to close the dialog and lets the request go
    void cancel();
    // GUI thread
    bool isRunning() const { return connection_ != nullptr; }

  private:
    Status answer(DBusMessage* message, std::vector<std::string>* paths);
    void close();

    DBusConnection* connection_ = nullptr; // private to this request
    uint32_t callSerial_ = 0;              // of the OpenFile call, whose reply names the request
    bool replied_ = false;
    std::string request_; // the request's object path
    std::string portal_;  // the portal's unique name on the bus, the only sender of its answer
    size_t longestPath_ = 0;
    bool multiple_ = false;
};

} // namespace tbx::platform
