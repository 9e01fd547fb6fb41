// The built VST 2 binary as a host holds it, for the shared-block benchmarks: WAV files of
// noise stored in a scratch registry, instances of the one loaded library given them as
// sample ids, loaded through a program switch and played through to touch what they hold,
// and the process's resident memory.
#pragma once

#include "engine/capacities.h"
#include "tools/vsthost/plugin_host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tbx::bench {

// The files' own rate, the hosts' too: nothing is converted.
inline constexpr int32_t kRigRate = 44100;
inline constexpr int32_t kRigBlock = 512;

// Files written and stored in the registry (which XDG_DATA_HOME must already point into a
// scratch folder for).
struct StoredFiles {
    std::vector<std::string> paths;
    std::vector<int32_t> ids;
    uint32_t frames = 0;                                 // stereo frames a file
    uint64_t dataBytes() const { return 4ull * frames; } // one file's values, 16-bit stereo
};

// control: `count` stereo 16-bit files of `frames` frames each, different noise in each, read
// once afterwards so that the page cache holds them. Empty after a message.
StoredFiles writeFiles(const std::string& folder, const std::string& stem, int32_t count,
                       uint32_t frames);

// control: the plug-in's library, loaded once for every instance; null after a message.
std::shared_ptr<host::PluginLibrary> openPlugin();

// One instance, switched on at kRigRate.
class RigInstance {
  public:
    // control: null after a message when the plug-in refused.
    static std::unique_ptr<RigInstance> make(std::shared_ptr<host::PluginLibrary> library);

    // control: channel c plays sample id ids[c] (-1: none), for the next load.
    void setSamples(const std::vector<int32_t>& ids);
    // control: the program switch that loads every channel's sample before it returns.
    void load();
    // audio, called from the control thread while no other thread renders: one note on each
    // channel given, then blocks until `frames` have played, so that every page the voices
    // read is touched.
    void playThrough(const std::vector<int32_t>& channels, uint32_t frames);
    // True when some block of the last playThrough was not silent.
    bool sounded() const { return sounded_; }

    host::PluginInstance plugin;

  private:
    explicit RigInstance(std::shared_ptr<host::PluginLibrary> library);
    host::AudioBuffers outputs_{kNumOutputs, kRigBlock};
    bool sounded_ = false;
};

// The note that plays channel c forwards in the "Init" program.
constexpr int32_t noteOfChannel(int32_t c) { return 36 + c; }

// control, before any instance: from now on every heap allocation of 1 MiB or more is mapped on its
// own and given back when freed, as the C library does for the first ones in a host that has just
// started: else the library's threshold grows with the blocks freed, and whether a load fills fresh
// pages or heap already in memory would hang on what was freed before it.
void mapLargeAllocationsFresh();

// control: the C library gives the system back the free heap it can, so that the next allocations
// meet fresh pages as in a host that has just started, whatever was freed before them.
void returnFreeHeap();

// control: the process's resident memory in bytes (smaps_rollup's Rss: anonymous and file pages
// alike, so a block mapped from a file counts as one held in the heap), after returnFreeHeap; 0
// when it cannot be read.
uint64_t residentBytes();

} // namespace tbx::bench
