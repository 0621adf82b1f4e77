// Request path to bundle path: exact file, else P.html, else P/index.html, else /index.html.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace scrivlo::core {

// Strips query and fragment, percent-decodes, and normalises the path ("." and ".." segments,
// repeated slashes); ".." never climbs above the root. "/" and "" give "/". Returns nullopt for
// paths that cannot name a file (bad escapes, NUL bytes).
std::optional<std::string> normalise_request_path(std::string_view raw);

// Picks the bundle path for a request path; has_file tells whether the bundle holds a path.
std::string resolve(std::string_view request_path,
                    const std::function<bool(std::string_view)>& has_file);

// Media type from the extension, with "; charset=utf-8" for text types.
std::string_view media_type_for(std::string_view path);

}  // namespace scrivlo::core
