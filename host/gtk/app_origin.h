// Which addresses are the app's own pages. Only they are shown in the window and only they
// get the bridge; everything else is handed to the system browser or refused.
#pragma once

#include <string_view>

namespace scrivlo::gtk {

// The custom scheme that serves the embedded bundle.
inline constexpr const char* app_scheme = "app";

// Where the window starts: the bundle, or the development server in development builds.
std::string_view start_uri();

// The origin followed by "/*", for the user-script allow list.
std::string_view app_uri_pattern();

// True for an address of the app's own origin (not merely the same scheme).
bool is_app_uri(std::string_view uri);

// True for addresses a click may open in the system's default handler: http, https, mailto.
bool opens_externally(std::string_view uri);

}  // namespace scrivlo::gtk
