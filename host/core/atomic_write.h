#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace scrivlo::core {

// Replaces `target` without ever leaving it half-written: the bytes go to a temporary file in
// the same folder, which is flushed to disk and renamed over the target. An existing target
// keeps its permissions (unless `mode` is given); a symbolic link is written through, not
// replaced. `fill(fd)` writes the contents and returns 0 or an errno value. Failures read
// "<failure_prefix>: <reason>" and leave no temporary file behind.
result<void> replace_file_atomically(const std::string& target,
                                     const std::function<int(int fd)>& fill,
                                     std::optional<mode_t> mode, std::string_view failure_prefix);

// Writes all of data to fd; 0 or an errno value.
int write_all(int fd, std::string_view data);

}  // namespace scrivlo::core
