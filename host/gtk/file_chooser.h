// The native file dialogs: choose a folder, save as.
#pragma once

#include <functional>
#include <optional>
#include <string>

typedef struct _GtkWindow GtkWindow;

namespace scrivlo::gtk {

// done(path) with the chosen absolute path, or done(std::nullopt) when the user cancels.
// Answers on the main loop.
using chosen_path_fn = std::function<void(std::optional<std::string>)>;

// Shows a modal folder chooser over `parent`.
void pick_folder(GtkWindow* parent, const std::string& title, chosen_path_fn done);

// Shows a modal save dialog over `parent` suggesting `file_name`, asking before replacing a file.
void pick_save_path(GtkWindow* parent, const std::string& file_name, chosen_path_fn done);

}  // namespace scrivlo::gtk
