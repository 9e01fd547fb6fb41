// The editor's side of a load under way: the loader's news not yet applied, and the
// parameters whose gesture the load has begun, every one ended once when it ends.
#pragma once

#include "engine/capacities.h"
#include "programs/load_job.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace tbx {

struct LoadFlow {
    bool active = false;
    bool finished = false; // nothing more comes from the loader
    std::deque<LoadedChannel> pending;
    std::vector<int32_t> begun; // in the order begun
    bool begunMark[kNumParams] = {};
    int32_t progressChannel = -1; // the name field that shows how far the load is
};

} // namespace tbx
