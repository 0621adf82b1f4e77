/*
 * Turns an errno value into an error whose code groups related errno values and whose message adds
 * strerror's text.
 */
#include "result.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace scrivlo::core {

namespace {

// Unlisted errno values, such as ENOSPC, fall to "io".
std::string code_for(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return "not_found";
    case EEXIST:
      return "already_exists";
    case ENOTEMPTY:
      return "not_empty";
    case EACCES:
    case EPERM:
    case EROFS:
      return "permission_denied";
    case EISDIR:
      return "is_directory";
    default:
      return "io";
  }
}

}  // namespace

error errno_error(std::string_view what, int err) {
  std::string message(what);
  message += ": ";
  message += std::strerror(err);
  return {code_for(err), std::move(message)};
}

}  // namespace scrivlo::core
