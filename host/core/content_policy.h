// The Content-Security-Policy sent with every page (the app scheme and `--serve`); the built
// pages carry the same text in a meta tag (vite.config.ts), where no header can be sent.
// Scripts come only from the bundle and never from text (no eval); no plugins, no frames from
// elsewhere; network calls may go to any secure address (GitHub, AI providers, the web
// service) and to this machine (a local Ollama, development servers).
#pragma once

#include <string_view>

namespace scrivlo::core {

inline constexpr std::string_view content_policy =
    "default-src 'self'; "
    "script-src 'self'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob: https:; "
    "font-src 'self' data:; "
    "media-src 'self' data: blob:; "
    "connect-src 'self' data: blob: https: http://localhost:* http://127.0.0.1:* "
    "ws://localhost:* ws://127.0.0.1:*; "
    "worker-src 'self' blob:; "
    "frame-src 'self' blob:; "
    "child-src 'self' blob:; "
    "object-src 'none'; "
    "base-uri 'none'; "
    "form-action 'none'";

}  // namespace scrivlo::core
