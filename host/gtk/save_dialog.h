// The native "save as" dialog.
#pragma once

#include <functional>
#include <optional>
#include <string>

typedef struct _GtkWindow GtkWindow;

namespace scrivlo::gtk {

// Shows a modal save dialog over `parent` suggesting `file_name`, asking before replacing a
// file; done(path) with the chosen absolute path, or done(std::nullopt) when the user cancels.
void pick_save_path(GtkWindow* parent, const std::string& file_name,
                    std::function<void(std::optional<std::string>)> done);

}  // namespace scrivlo::gtk
