// Benchmarks run unattended: a message the code under test shows goes to standard error
// instead of a box on the desktop.
#pragma once

#include "platform/dialogs/message_box.h"

#include <cstdio>

namespace tbx::bench {

inline void showOnStandardError(void*, const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

inline void sendMessagesToStandardError() {
    platform::setMessageSink(&showOnStandardError, nullptr);
}

} // namespace tbx::bench
