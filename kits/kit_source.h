// Any kit a user may point at, read into a plan: a Hydrogen kit (its folder, its
// drumkit.xml or a .h2drumkit archive) or a folder of sample files.
#pragma once

#include "kits/hydrogen_kit.h"
#include "kits/unpack_folder.h"

#include <memory>
#include <string>

namespace tbx::kits {

enum class KitSourceKind { hydrogenKit, hydrogenArchive, sampleFolder };

struct KitSource {
    KitSourceKind kind = KitSourceKind::hydrogenKit;
    KitReading reading;
    // An archive's kit is read from a private unpacked copy, which lives as long as this
    // (its samples are there) and is removed with it.
    std::shared_ptr<UnpackFolder> unpacked;
};

// control: what path is decides how it is read: a folder with a drumkit.xml, a file named
// *.xml, or any other file as an archive; a folder without one as samples. An archive's
// kit may name only samples inside it: a name that climbs out of it, or is absolute, is
// passed over as a layer that will not play. Failure (unreadable) when nothing is there.
KitSource readKitSource(const std::string& path, const SampleProblem& problem = soundProblem);

} // namespace tbx::kits
