// What one pass of the sample loader tells the user: one box after the pass, shown once the
// loader has let go of the channel lock, instead of a box for each failure while it holds it.
// The box holds, for each channel that failed, the messages its look-up and read would have
// shown, one after the other; channels with the same messages (one file on several channels)
// share them.
#pragma once

#include "platform/dialogs/message_box.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbx {

class LoaderReport {
  public:
    // control: channel (from 0) failed with these messages, in order; none adds nothing
    void add(int32_t channel, const std::vector<platform::ErrorMessage>& messages);
    // control: a message of the whole pass, after every channel's (a store held elsewhere)
    void addForPass(const platform::ErrorMessage& message);

    bool empty() const { return entries_.empty() && forPass_.empty(); }

    // control: the box. Its caption is the registry's when any of its messages is, else the
    // reader's. Each channel's entry is headed "Channel 4:" ("Channels 4, 9:"), numbered
    // from 1 as the editor shows them; entries are apart by an empty line.
    platform::ErrorMessage box() const;

  private:
    struct Entry {
        std::vector<int32_t> channels;
        std::string text;
    };
    void takeCaption(const std::string& caption);

    std::vector<Entry> entries_;
    std::vector<std::string> forPass_;
    std::string caption_;
};

} // namespace tbx
