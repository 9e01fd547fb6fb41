// A planned kit made into a folder the plug-in plays: one 16-bit WAV file a channel,
// converted from whatever the kit brought, with what each channel is set to.
#pragma once

#include "kits/kit_plan.h"

#include <atomic>
#include <string>
#include <vector>

namespace tbx::kits {

struct ImportedChannel {
    int channel = 0;        // 0..47
    std::string name;       // the kit's
    std::string label;      // the plug-in's name field: at most 8 characters
    std::string fileName;   // in the folder, "01 Kick.wav"
    std::string sourcePath; // what it was made from
    int rootNote = 36;
    int muteGroup = 0;
    int output = 0; // the master pair: kits route nothing
    float volume = 1.0f;
    float pan = 0.5f;
    std::string done; // what was done to the file: "copied", "converted from ..."
};

struct KitImport {
    bool stopped = false; // stop was set; the folder holds part of the kit
    std::vector<ImportedChannel> channels;
    std::vector<std::string> leftOut; // the plan's, then the import's own
};

struct ImportOptions {
    int rate = 0;         // 0: each file's own
    int firstChannel = 0; // 0..47: the kit's first sound goes there
    // Looked at between files, so that an interrupted import stops within one file.
    const std::atomic<bool>* stop = nullptr;
};

// control: writes the channels' files into folder (which exists and is empty). A sound
// that fails to convert is left out and named, as are sounds past channel 48.
KitImport importKit(const KitPlan& plan, const std::string& folder, const ImportOptions& options);

// The label a kit's name gives a channel: kept to 8 characters, "~" marking a cut.
std::string labelFromName(const std::string& name);

// A name made safe as a file name: no "/", no control characters, no leading dots.
std::string fileNameFromName(const std::string& name);

} // namespace tbx::kits
