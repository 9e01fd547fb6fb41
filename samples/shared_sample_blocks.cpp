#include "samples/shared_sample_blocks.h"

#include "platform/memory/sample_memory.h"

#include <map>
#include <mutex>

namespace tbx {
namespace {

struct Entry {
    SharedSampleBlock block;
    uint64_t references = 0;
};

struct Table {
    std::mutex lock;
    std::map<platform::FileIdentity, Entry> entries; // nodes stay put: blocks are their addresses
};

// Goes with the library, when every instance, and so every holder, is long closed.
Table& table() {
    static Table shared;
    return shared;
}

} // namespace

const SharedSampleBlock* acquireSharedBlock(const platform::FileIdentity& file) noexcept {
    Table& t = table();
    const std::lock_guard guard(t.lock);
    const auto found = t.entries.find(file);
    if (found == t.entries.end()) return nullptr;
    ++found->second.references;
    return &found->second.block;
}

const SharedSampleBlock* publishSharedBlock(const SharedSampleBlock& read) noexcept {
    Table& t = table();
    const SharedSampleBlock* answer = nullptr;
    bool keptOther = false;
    try {
        const std::lock_guard guard(t.lock);
        const auto [at, inserted] = t.entries.try_emplace(read.file, Entry{read, 0});
        ++at->second.references;
        answer = &at->second.block;
        keptOther = !inserted;
    } catch (...) {
        // No room for the entry: the caller fails as when its block cannot be had.
    }
    if (answer == nullptr || keptOther) platform::releaseSampleBlock(read.values);
    return answer;
}

void releaseSharedBlock(const SharedSampleBlock* block) noexcept {
    if (block == nullptr) return;
    int16_t* freed = nullptr;
    {
        Table& t = table();
        const std::lock_guard guard(t.lock);
        const auto found = t.entries.find(block->file);
        if (--found->second.references > 0) return;
        freed = found->second.block.values;
        t.entries.erase(found);
    }
    // Every holder let go only after its own slot was retired and its own instance's audio
    // epoch had passed the retirement, so no audio call of any instance that held the block
    // can still be reading it; and with its entry gone no slot can take it up again.
    platform::releaseSampleBlock(freed);
}

std::size_t sharedBlockCount() noexcept {
    Table& t = table();
    const std::lock_guard guard(t.lock);
    return t.entries.size();
}

} // namespace tbx
