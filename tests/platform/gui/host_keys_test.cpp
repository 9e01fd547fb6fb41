// The queue that carries the keys a host passes on to the thread that idles the editor.
#include "platform/gui/key_queue.h"

#include <gtest/gtest.h>

namespace {

using namespace tbx;

TEST(HostKeys, TheQueueKeepsOrderAndRefusesWhatDoesNotFit) {
    KeyQueue queue;
    InputEvent event;
    EXPECT_FALSE(queue.pop(event));
    for (uint32_t i = 0; i < KeyQueue::kCapacity; ++i) {
        event.key.character = static_cast<int32_t>(i);
        EXPECT_TRUE(queue.push(event));
    }
    EXPECT_FALSE(queue.push(event)); // full: dropped
    for (uint32_t i = 0; i < KeyQueue::kCapacity; ++i) {
        ASSERT_TRUE(queue.pop(event));
        EXPECT_EQ(event.key.character, static_cast<int32_t>(i));
    }
    EXPECT_FALSE(queue.pop(event));
    EXPECT_TRUE(queue.push(event)); // room again
}

} // namespace
