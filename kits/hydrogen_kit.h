// Hydrogen drum kits: a folder with a drumkit.xml naming each instrument, its layers of
// samples and how it is mixed, read into a KitPlan.
#pragma once

#include "kits/kit_plan.h"
#include "kits/sound_check.h"

#include <string>

namespace tbx::kits {

// path: the drumkit.xml, or the folder that holds it. Sample paths are taken relative to the
// kit's folder. A layer whose file problem() finds fault with (missing, unreadable, silence)
// gives way to the instrument's next layer, and an instrument with none left is left out;
// both are named in plan.leftOut.
KitReading readHydrogenKit(const std::string& path, const SampleProblem& problem = soundProblem);

} // namespace tbx::kits
