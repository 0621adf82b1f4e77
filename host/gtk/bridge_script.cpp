/*
 * Produces the page-side bridge script and the token it embeds. make_bridge_token fills 32 bytes
 * from getrandom and spells them as 64 lowercase hex digits. make_bridge_script copies the script
 * template and replaces its three placeholders with that token, the hidden object's name and the
 * listening event's name. The script stops in nested frames, when the host object already exists
 * or when no message handler is present. Otherwise it prefixes every JSON request with the token
 * and exposes dispatch and runCloseHandler under the hidden name for the host to call.
 */
#include "bridge_script.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace scrivlo::gtk {
namespace {

// Kept short and dependency-free: it runs before every page load.
constexpr std::string_view script_template = R"JS((function () {
  'use strict';
  if (window.top !== window || window.__scrivloHost) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.host;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const token = '@TOKEN@';
  const listeners = new Map();
  let nextId = 1;
  let closeHandler = null;

  const toError = (error) => {
    const message = error && typeof error.message === 'string' ? error.message : 'The desktop host failed without a message';
    const failure = new Error(message);
    if (error && error.code) failure.code = error.code;
    return failure;
  };

  const invoke = (method, params) => {
    if (typeof method !== 'string') return Promise.reject(new TypeError('invoke: the method must be a string'));
    let request;
    try {
      request = JSON.stringify({ id: nextId++, method, params: params === undefined ? {} : params });
    } catch (error) {
      return Promise.reject(error);
    }
    return post(token + request).then((text) => {
      const reply = JSON.parse(text);
      if (reply && Object.prototype.hasOwnProperty.call(reply, 'error')) throw toError(reply.error);
      return reply && reply.ok !== undefined ? reply.ok : null;
    });
  };

  const on = (event, callback) => {
    if (typeof callback !== 'function') throw new TypeError('on: the callback must be a function');
    let set = listeners.get(event);
    if (!set) listeners.set(event, (set = new Set()));
    // A wrapper per subscription, so the same callback can be subscribed twice and each
    // unsubscribe removes only its own.
    const entry = (payload) => callback(payload);
    set.add(entry);
    // The host keeps some events (files handed to the app) until someone listens.
    if (set.size === 1) invoke('event.emit', { event: '@LISTENING@', payload: { event } }).catch(() => {});
    return () => { set.delete(entry); };
  };

  const setCloseHandler = (handler) => {
    if (handler !== null && typeof handler !== 'function') throw new TypeError('setCloseHandler: expected a function or null');
    closeHandler = handler;
  };

  // Tells whether any listener received the event, so the host can keep what nobody heard.
  const dispatch = (event, payload) => {
    const set = listeners.get(event);
    if (!set || set.size === 0) return false;
    for (const entry of Array.from(set)) {
      try { entry(payload); } catch (error) { console.error('Listener of host event "' + event + '" failed:', error); }
    }
    return true;
  };

  const runCloseHandler = async () => {
    const handler = closeHandler;
    if (handler) await handler();
  };

  const fixed = (value) => ({ value, writable: false, enumerable: false, configurable: false });
  Object.defineProperty(window, '@INTERNAL@', fixed(Object.freeze({ dispatch, runCloseHandler })));
  Object.defineProperty(window, '__scrivloHost', fixed(Object.freeze({ invoke, on, setCloseHandler })));
})();
)JS";

// Replaces every occurrence of from with to, scanning left to right. The next search starts after
// the inserted text, so a replacement is never rescanned. Example: replacing "@TOKEN@" (7 chars)
// at index 10 with a 64-digit token resumes the search at index 74.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string make_bridge_token() {
  // Half the token length in bytes, since each byte becomes two hex digits: 64 digits need 32
  // bytes.
  std::array<std::uint8_t, bridge_token_length / 2> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may fill fewer bytes than asked, so the loop resumes at filled until all are set.
    // An interrupted call (EINTR) is retried, and any other failure throws, so no partial token is
    // returned.
    const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::runtime_error("No random bytes for the bridge token");
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string token;
  token.reserve(bridge_token_length);
  for (auto byte : bytes) {
    // High nibble first: byte 0xA7 yields "a" then "7".
    token.push_back(digits[byte >> 4]);
    token.push_back(digits[byte & 0xf]);
  }
  return token;
}

// The template is copied, so each call yields an independent script for the given token. The token
// is inserted verbatim inside a single-quoted JS string, which the hex digits from
// make_bridge_token fit.
std::string make_bridge_script(std::string_view token) {
  std::string script(script_template);
  replace_all(script, "@TOKEN@", token);
  replace_all(script, "@INTERNAL@", bridge_internal_name);
  replace_all(script, "@LISTENING@", bridge_listening_event);
  return script;
}

}  // namespace scrivlo::gtk
