// The process-wide table of sample blocks read from files: one read-only block per file
// content, whatever number of channels and plug-in instances play it, each holding a
// reference. Every call takes the table's lock, so only control threads make them (loader
// threads, the GUI thread, workers); the audio thread reads a block through its slot and
// never comes here.
#pragma once

#include "platform/riff/file_identity.h"

#include <cstddef>
#include <cstdint>

namespace tbx {

// One file's values as the reader made them; never written once in the table.
struct SharedSampleBlock {
    platform::FileIdentity file;
    int16_t* values = nullptr; // a platform sample block
    uint32_t sampleCount = 0;  // 16-bit values, frames x channelCount
    uint32_t channelCount = 0;
};

// control: the block of the file with this identity with a reference taken for the caller,
// or null when no slot holds one.
const SharedSampleBlock* acquireSharedBlock(const platform::FileIdentity& file) noexcept;

// control: enters values just read from the file (a block from allocateSampleBlock, which
// the table owns from here on) and takes a reference for the caller. When another thread
// entered the same file meanwhile, its block is answered and these values are freed, so a
// file has one block at most. Null, the values freed, when the table has no room.
const SharedSampleBlock* publishSharedBlock(const SharedSampleBlock& read) noexcept;

// control, once the caller's slot has waited out its own audio calls: lets go of a reference
// (null: none); the last one frees the block.
void releaseSharedBlock(const SharedSampleBlock* block) noexcept;

// control: how many blocks the table holds.
std::size_t sharedBlockCount() noexcept;

} // namespace tbx
