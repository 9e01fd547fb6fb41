// Any kit a user may point at, read into a plan: a Hydrogen kit (its folder, its
// drumkit.xml or a .h2drumkit archive) or a folder of sample files.
#pragma once

#include "kits/hydrogen_kit.h"

#include <memory>
#include <string>

namespace tbx::kits {

enum class KitSourceKind { hydrogenKit, hydrogenArchive, sampleFolder };

struct KitSource {
    KitSourceKind kind = KitSourceKind::hydrogenKit;
    KitReading reading;
    // An archive's kit is read from a private unpacked copy, which lives as long as this
    // (its samples are there) and is removed with it.
    std::shared_ptr<void> unpacked;
};

// control: what path is decides how it is read; failure (unreadable) when there is nothing
// there or it is neither kind.
KitSource readKitSource(const std::string& path, const SampleProblem& problem = soundProblem);

} // namespace tbx::kits
