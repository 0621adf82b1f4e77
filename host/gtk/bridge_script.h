// The page side of the desktop bridge: the script the host injects before any page script.
#pragma once

#include <string>
#include <string_view>

namespace scrivlo::gtk {

// Name of the script message handler the bridge posts requests to.
inline constexpr const char* bridge_handler_name = "host";

// Hidden object through which the host delivers events and runs the close handler.
inline constexpr const char* bridge_internal_name = "__scrivloHostInternal";

// Page-to-host event the bridge emits when the first listener of an event subscribes
// (payload `{event}`), so the host can hand over what it kept for that event.
inline constexpr const char* bridge_listening_event = "bridge:listening";

// Length of the per-run token that prefixes every request (hex digits).
inline constexpr std::size_t bridge_token_length = 64;

// A fresh random token for one run of the host.
std::string make_bridge_token();

// The user script defining `window.__scrivloHost`. Requests are posted as the token followed by
// the JSON request; the token lives only inside the script's closure, so a frame of another
// origin that reaches the message handler cannot forge a request.
std::string make_bridge_script(std::string_view token);

}  // namespace scrivlo::gtk
