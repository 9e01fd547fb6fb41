// The queue of channels the editor wants heard: first in, first out, a fixed number
// waiting, and what finds it full dropped while what waits stays as it was.
#include "engine/audition_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using tbx::AuditionQueue;
using tbx::kAuditionQueueCapacity;

std::vector<int32_t> drain(AuditionQueue& queue) {
    std::vector<int32_t> out;
    int32_t channel = -1;
    while (queue.pop(channel))
        out.push_back(channel);
    return out;
}

TEST(AuditionQueue, KeepsTheOrderAndDropsWhatFindsItFull) {
    AuditionQueue queue;
    int32_t channel = -1;
    EXPECT_FALSE(queue.pop(channel));
    EXPECT_EQ(channel, -1) << "an empty queue writes nothing";

    std::vector<int32_t> pushed;
    for (int32_t c = 0; c < static_cast<int32_t>(kAuditionQueueCapacity); ++c) {
        EXPECT_TRUE(queue.push(47 - c));
        pushed.push_back(47 - c);
    }
    EXPECT_FALSE(queue.push(1)) << "full";
    EXPECT_FALSE(queue.push(2));
    EXPECT_EQ(drain(queue), pushed) << "the dropped ones took no place";

    // Room again once taken, one at a time.
    EXPECT_TRUE(queue.push(5));
    EXPECT_TRUE(queue.pop(channel));
    EXPECT_EQ(channel, 5);
    EXPECT_FALSE(queue.pop(channel));
}

TEST(AuditionQueue, GoesOnInOrderAroundItsEndManyTimesOver) {
    AuditionQueue queue;
    std::vector<int32_t> pushed, popped;
    int32_t channel = 0;
    // Three in, two out: the queue fills up and drops, and its positions wrap many times.
    for (int32_t n = 0; n < 1000; ++n) {
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t c = (n * 3 + i) % 48;
            if (queue.push(c)) pushed.push_back(c);
        }
        for (int32_t i = 0; i < 2 && queue.pop(channel); ++i)
            popped.push_back(channel);
    }
    for (const int32_t c : drain(queue))
        popped.push_back(c);
    EXPECT_EQ(popped, pushed);
    EXPECT_LT(pushed.size(), 3000u) << "some were dropped";
}

} // namespace
