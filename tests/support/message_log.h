// Records the message boxes a test causes instead of showing them.
#pragma once

#include "platform/dialogs/message_box.h"

#include <string>
#include <vector>

namespace tbx::testing {

// Appends each message box's caption and text to a list the test can check, through a sink
// registered for the log's lifetime.
struct Message {
    std::string caption;
    std::string text;
};

class MessageLog {
  public:
    MessageLog() { platform::setMessageSink(&MessageLog::record, this); }
    ~MessageLog() { platform::setMessageSink(nullptr, nullptr); }
    // The sink holds this object's address; a copy would receive nothing, yet unset the sink on
    // destruction.
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    std::vector<Message> messages;

  private:
    static void record(void* context, const char* caption, const char* text) {
        static_cast<MessageLog*>(context)->messages.push_back({caption, text});
    }
};

} // namespace tbx::testing
