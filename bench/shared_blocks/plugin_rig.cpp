/*
 * Sets up what a benchmark plays and measures: sample files written, read once and stored under
 * ids, a started plug-in instance that takes those ids, and the process's resident memory. The ids
 * from writeFiles go to setSamples, load has the plug-in select its program again, and playThrough
 * then strikes channels and records whether anything sounded. Failures are printed and come back
 * as an empty result or null.
 */
#include "bench/shared_blocks/plugin_rig.h"

#include "bench/support/wav_files.h"
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace tbx::bench {
namespace {
host::HostOptions rigOptions() {
    host::HostOptions options;
    options.sampleRate = static_cast<float>(kRigRate);
    options.blockSize = kRigBlock;
    return options;
}

} // namespace

StoredFiles writeFiles(const std::string& folder, const std::string& stem, int32_t count,
                       uint32_t frames) {
    StoredFiles files;
    files.frames = frames;
    if (!ensureRegistryKey()) return {}; // what a plug-in does when it opens
    // The ull suffix makes the product 64 bits wide, so a large frame count does not wrap.
    std::vector<unsigned char> scratch(4ull * frames + 64);
    for (int32_t i = 0; i < count; ++i) {
        const std::string path = folder + "/" + stem + std::to_string(i + 1) + ".wav";
        if (!writeNoiseWav(path, frames, static_cast<uint32_t>(i))) {
            std::fprintf(stderr, "cannot write the files under %s\n", folder.c_str());
            return {};
        }
        readWhole(path, scratch.data(), scratch.size()); // into the page cache
        const int32_t id = storeSamplePath(path);
        if (id < 0) {
            std::fprintf(stderr, "cannot store %s in the registry\n", path.c_str());
            return {};
        }
        files.paths.push_back(path);
        files.ids.push_back(id);
    }
    return files;
}

std::shared_ptr<host::PluginLibrary> openPlugin() {
    std::string error;
    auto library = host::PluginLibrary::open(TBX_VST_PLUGIN, &error);
    if (!library) std::fprintf(stderr, "cannot load %s: %s\n", TBX_VST_PLUGIN, error.c_str());
    return library;
}

RigInstance::RigInstance(std::shared_ptr<host::PluginLibrary> library)
    : plugin(std::move(library), rigOptions()) {}

std::unique_ptr<RigInstance> RigInstance::make(std::shared_ptr<host::PluginLibrary> library) {
    std::unique_ptr<RigInstance> rig(new RigInstance(std::move(library)));
    if (rig->plugin.effect() == nullptr) {
        std::fprintf(stderr, "the VST 2 plug-in refused to start\n");
        return nullptr;
    }
    rig->plugin.start();
    return rig;
}

// Channels past the end of ids get -1, so no sample of an earlier, longer list stays: three ids
// fill channels 0 to 2 and empty the rest.
void RigInstance::setSamples(const std::vector<int32_t>& ids) {
    for (int32_t c = 0; c < kNumChannels; ++c)
        plugin.setParameter(paramIndex(kParamSampleId, c), c < static_cast<int32_t>(ids.size())
                                                               ? static_cast<float>(ids[c])
                                                               : -1.0f);
}

void RigInstance::load() { plugin.dispatch(effSetProgram, 0, 0); }

// Plays whole blocks, so one frame more than kRigBlock runs two; with 0 frames the notes are sent
// but nothing is rendered.
void RigInstance::playThrough(const std::vector<int32_t>& channels, uint32_t frames) {
    std::vector<VstMidiEvent> notes;
    for (int32_t c : channels)
        notes.push_back(host::midiEvent(0, 0x90, static_cast<uint8_t>(noteOfChannel(c)), 100));
    plugin.sendEvents(notes);
    sounded_ = false;
    for (uint32_t done = 0; done < frames; done += kRigBlock) {
        plugin.processReplacing(outputs_.data(), kRigBlock);
        if (!sounded_)
            for (float value : outputs_.channel(0))
                sounded_ = sounded_ || std::fabs(value) > 0.0f;
    }
}

// Blocks of 1 MiB or more get their own mapping, which goes back to the system when freed. Setting
// the threshold also stops glibc from raising it after such a free, which would let later blocks
// reuse heap memory.
void mapLargeAllocationsFresh() { mallopt(M_MMAP_THRESHOLD, 1 << 20); }

void returnFreeHeap() { malloc_trim(0); }

// Trims the heap first, so freed memory is not counted. A line reading 2048 kB gives 2097152; 0
// means the figure could not be read.
uint64_t residentBytes() {
    returnFreeHeap();
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string key;
    uint64_t kilobytes = 0;
    while (rollup >> key) {
        if (key == "Rss:") {
            rollup >> kilobytes;
            return kilobytes * 1024;
        }
        rollup.ignore(1 << 12, '\n');
    }
    return 0;
}

} // namespace tbx::bench
