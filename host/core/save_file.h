// Saving a file the page generated (an export) where the user chose in the save dialog.
#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace scrivlo::core {

// A name the save dialog may suggest: the last path segment only, without control characters,
// separators or a leading dot, at most 200 bytes of whole UTF-8 characters; "Untitled" when
// nothing is left.
std::string sanitize_file_name(std::string_view name);

// Writes the bytes to the chosen path atomically (a temporary file renamed over it).
result<void> write_saved_file(const std::string& path, std::string_view bytes);

}  // namespace scrivlo::core
