/*
 * Connects WebKit script messages to the request handler. The constructor injects a bridge script
 * carrying the token from make_bridge_token into top-frame app pages at document start, registers
 * a reply-capable handler and connects on_message. A request must be a string, arrive while the
 * attached view shows an app page, and start with the token. The rest of the text goes to
 * on_request with a callback that answers through a shared pending_reply.
 */
#include "bridge_channel.h"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <utility>

#include "app_origin.h"
#include "bridge_script.h"
#include "g_ref.h"

namespace scrivlo::gtk {
namespace {

constexpr const char* refused_message =
    "Refused: the desktop bridge is only available to Scrivlo's own pages";

// Only the first expected.size() bytes of given are compared, because the request follows the
// token. The XOR of every byte is accumulated instead of returning at the first mismatch.
bool same_token(std::string_view expected, std::string_view given) {
  if (given.size() < expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i)
    difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
  return difference == 0;
}

// Answers one request later, from the main loop, after the dispatcher is done with it.
// Worker threads hold copies of the answering function and may drop the last of them, so the
// WebKit objects are let go on the main loop as soon as the answer is given: the JavaScript
// context may be the last reference to its engine, which must not be torn down on another thread.
struct pending_reply {
  // Holds its own reference; it is null once answered.
  WebKitScriptMessageReply* reply;
  g_ref<JSCContext> context;

  // Both references are taken here so the objects outlive on_message's return.
  pending_reply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(g_ref<JSCContext>::retain(c)) {}
  pending_reply(const pending_reply&) = delete;
  pending_reply& operator=(const pending_reply&) = delete;
  ~pending_reply() {
    if (reply) webkit_script_message_reply_unref(reply);
  }

  void answer(const std::string& reply_json) {
    // Only the first answer is sent; later calls do nothing.
    if (!reply) return;
    {
      // JSON escapes control characters, so the text holds no NUL byte.
      auto value = g_ref<JSCValue>::adopt(jsc_value_new_string(context.get(), reply_json.c_str()));
      webkit_script_message_reply_return_value(reply, value.get());
    }
    // exchange nulls the pointer so the destructor does not unref a second time.
    webkit_script_message_reply_unref(std::exchange(reply, nullptr));
    context.reset();
  }
};

}  // namespace

struct bridge_channel::impl {
  request_fn on_request;
  std::string token = make_bridge_token();
  g_ref<WebKitUserContentManager> manager =
      g_ref<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  WebKitWebView* view = nullptr;  // weak
  signal_connection message_signal;

  // The URI is checked when each message arrives; with no view or no URI the request is refused.
  bool sender_is_app_page() const {
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    return uri && is_app_uri(uri);
  }

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<impl*>(data);
    // Returning TRUE tells WebKit the message was handled and a reply is given.
    if (!jsc_value_is_string(value)) {
      webkit_script_message_reply_return_error_message(reply, "Malformed bridge request");
      return TRUE;
    }
    g_string_ptr text(jsc_value_to_string(value));
    // A null string is treated as empty, and the token check then refuses it.
    const std::string_view message(text.get() ? text.get() : "");
    if (!self->sender_is_app_page() || !same_token(self->token, message)) {
      std::fprintf(stderr,
                   "scrivlo: refused a bridge request from a page that is not the app's own\n");
      webkit_script_message_reply_return_error_message(reply, refused_message);
      return TRUE;
    }
    // shared_ptr lets every copy of the callback keep the reply alive until the last copy is
    // dropped.
    auto answer = std::make_shared<pending_reply>(reply, jsc_value_get_context(value));
    // The token prefix is stripped, so on_request sees only the request text.
    self->on_request(message.substr(self->token.size()),
                     [answer](std::string reply_json) { answer->answer(reply_json); });
    return TRUE;
  }
};

bridge_channel::bridge_channel(request_fn on_request) : m_impl(std::make_unique<impl>()) {
  m_impl->on_request = std::move(on_request);
  auto* manager = m_impl->manager.get();

  const auto source = make_bridge_script(m_impl->token);
  const std::string pattern(app_uri_pattern());
  // WebKit expects the allow list to end with a null entry.
  const char* const allow_list[] = {pattern.c_str(), nullptr};
  auto* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The content manager keeps its own reference to the script.
  webkit_user_script_unref(script);

  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, bridge_handler_name, nullptr);
  const std::string signal =
      std::string("script-message-with-reply-received::") + bridge_handler_name;
  // The detail after "::" limits the signal to this handler's messages.
  m_impl->message_signal = signal_connection(
      manager,
      g_signal_connect(manager, signal.c_str(), G_CALLBACK(impl::on_message), m_impl.get()));
}

// The signal is disconnected first so no message reaches impl while it is being destroyed.
// attach(nullptr) removes the weak pointer so GObject does not later write into freed memory.
bridge_channel::~bridge_channel() {
  m_impl->message_signal.disconnect();
  attach(nullptr);
}

WebKitUserContentManager* bridge_channel::content_manager() const { return m_impl->manager.get(); }

// The weak pointer sets view to null when the view is destroyed, so sender_is_app_page never reads
// a freed view.
void bridge_channel::attach(WebKitWebView* view) {
  if (m_impl->view)
    g_object_remove_weak_pointer(G_OBJECT(m_impl->view),
                                 reinterpret_cast<gpointer*>(&m_impl->view));
  m_impl->view = view;
  if (view) g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&m_impl->view));
}

}  // namespace scrivlo::gtk
