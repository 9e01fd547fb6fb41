// The bank an imported kit is saved as: its current program holds the kit, the other
// programs are "Init", as the plug-in starts.
#pragma once

#include "kits/kit_import.h"
#include "programs/fxb_bank.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbx::kits {

// The dictionary's ids of one channel's file path and label.
struct ChannelEntries {
    int32_t sampleId = -1;
    int32_t labelId = -1;
};

// entries: one per channel, in the same order. Program 1 is named for the kit (cut to what
// a program name holds) and is the current one.
ParameterBank kitBank(const std::string& kitName, const std::vector<ImportedChannel>& channels,
                      const std::vector<ChannelEntries>& entries);

} // namespace tbx::kits
