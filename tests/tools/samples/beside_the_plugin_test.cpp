// The tool changing the store while a plug-in instance in the same process uses it: the
// plug-in's loader loads samples by id, a reader looks at all paths at once, and the plug-in's
// own store adds paths. Each relocation is one transaction: no view sees half a move, no load
// misses its file or waits past its limit, and no id is given out twice.
#include "engine/capacities.h"
#include "programs/sample_loader.h"
#include "samples/sample_dictionary.h"
#include "samples/sample_slot.h"
#include "tests/tools/samples/tool_console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

namespace {

using namespace tbx::testing;
constexpr int32_t kChannels = tbx::kNumChannels;
constexpr int kMoves = 40; // back and forth: an even number ends where it began

// The values of sample n: each file tells which one it is.
std::vector<int16_t> valuesOfSample(int32_t n) { return {int16_t(n), int16_t(-n), int16_t(n)}; }

class BesideThePlugin : public SampleToolTest {
  protected:
    void SetUp() override {
        for (const char* kit : {"a", "b"}) {
            std::filesystem::create_directories(file(kit));
            for (int32_t n = 1; n <= kChannels; ++n) {
                const std::string name = std::string(kit) + "/s" + std::to_string(n) + ".wav";
                ASSERT_FALSE(files.write(name, wav16(1, valuesOfSample(n))).empty());
            }
        }
        Values values;
        for (int32_t n = 1; n <= kChannels; ++n)
            values.emplace_back("f" + std::to_string(n), pathIn("a", n));
        putValues(values);
    }
    std::string pathIn(const std::string& kit, int32_t n) const {
        return file(kit) + "/s" + std::to_string(n) + ".wav";
    }

    tbx::SampleSlot slots[kChannels];
    std::unique_ptr<tbx::SampleLoader> loader = std::make_unique<tbx::SampleLoader>(slots);
};

TEST_F(BesideThePlugin, ThePluginSeesEveryMoveWholeAndLoadsThroughout) {
    std::atomic<bool> done{false};
    std::atomic<int> failedMoves{0}, halfMoves{0}, views{0}, wrongLoads{0}, rounds{0};

    std::thread tool([&] {
        for (int move = 0; move < kMoves; ++move) {
            const bool there = move % 2 == 0;
            const CommandRun run =
                runSamples({"relocate", file(there ? "a" : "b"), file(there ? "b" : "a")});
            if (run.status != 0) {
                ++failedMoves;
                ADD_FAILURE() << run.err;
            }
        }
        done = true;
    });
    // All sample paths in one view: every one in the same kit.
    std::thread viewer([&] {
        while (!done) {
            tbx::platform::RegistryKey key;
            if (!key.open(kTamborixKey, tbx::platform::RegistryAccess::kRead)) continue;
            std::set<std::string> kits;
            key.enumerateValues([&](std::string_view name, std::string_view data) {
                if (name[0] == 'f' && data.find("/elsewhere/") == std::string_view::npos)
                    kits.insert(std::filesystem::path(data).parent_path().string());
                return true;
            });
            key.close();
            if (kits.size() != 1) ++halfMoves;
            ++views;
        }
    });
    // The plug-in's loader, each channel given another sample every round.
    std::thread loading([&] {
        for (int round = 0; !done || round < 3; ++round) {
            for (int32_t c = 0; c < kChannels; ++c)
                loader->want(c, (c + round) % kChannels + 1);
            loader->settle();
            for (int32_t c = 0; c < kChannels; ++c) {
                const tbx::SampleSlot& slot = slots[c];
                const std::vector<int16_t> want = valuesOfSample((c + round) % kChannels + 1);
                if (!slot.loaded ||
                    std::vector<int16_t>(slot.sampleData, slot.sampleData + slot.sampleCount) !=
                        want)
                    ++wrongLoads;
            }
            ++rounds;
        }
    });
    // The plug-in storing new paths meanwhile, a new one every millisecond: far more often
    // than a musician chooses files, but with gaps. Back to back, its stores would leave the
    // tool's polling wait no moment to take the store in, and the tool would rightly give up.
    std::vector<std::pair<int32_t, std::string>> stored;
    while (!done) {
        const std::string text = "/elsewhere/hit-" + std::to_string(stored.size()) + ".wav";
        stored.emplace_back(tbx::addEntry(tbx::EntryKind::kSamplePath, text).id, text);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    tool.join();
    viewer.join();
    loading.join();

    EXPECT_EQ(failedMoves, 0);
    EXPECT_FALSE(stored.empty()) << "the plug-in stored nothing meanwhile";
    EXPECT_EQ(halfMoves, 0) << "of " << views << " views";
    EXPECT_EQ(wrongLoads, 0) << "in " << rounds << " rounds";
    EXPECT_EQ(messages.take(), std::vector<Message>{}) << "the plug-in told of a failure";
    std::set<int32_t> ids;
    for (const auto& [id, text] : stored) {
        EXPECT_GT(id, kChannels) << text;
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " given twice";
        EXPECT_EQ(tbx::findEntry(tbx::EntryKind::kSamplePath, id).text, text);
    }
    for (int32_t n = 1; n <= kChannels; ++n)
        EXPECT_EQ(tbx::findEntry(tbx::EntryKind::kSamplePath, n).text, pathIn("a", n));
}

} // namespace
