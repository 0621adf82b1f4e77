// The native "choose a folder" dialog.
#pragma once

#include <functional>
#include <optional>
#include <string>

typedef struct _GtkWindow GtkWindow;

namespace scrivlo::gtk {

// Shows a modal folder chooser over `parent`; done(path) with the chosen absolute path, or
// done(std::nullopt) when the user cancels. Answers on the main loop.
void pick_folder(GtkWindow* parent, const std::string& title,
                 std::function<void(std::optional<std::string>)> done);

}  // namespace scrivlo::gtk
