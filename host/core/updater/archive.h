// Unpacks a gzip-compressed tar archive into an empty folder, refusing entries that could
// reach outside it: absolute names, ".." components, hard links, and symbolic links whose
// target is absolute or climbs with "..". Nothing is written through a link.
#pragma once

#include <string>

#include "core/result.h"

namespace scrivlo::core::updater {

result<void> extract_tar_gz(const std::string& archive, const std::string& into);

}  // namespace scrivlo::core::updater
