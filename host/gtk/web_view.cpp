/*
 * Hosts the app's pages in a WebKit view that can reach only the embedded bundle. A dedicated web
 * context, with data and cache directories named by the app identifier, serves the app scheme from
 * the bundle. Policy, context-menu and crash handlers keep the view on app pages and hand clicked
 * web links to the window's handler. Script calls to the page share one lifetime cancellable that
 * the destructor cancels, so no completion calls back into a destroyed view.
 */
#include "web_view.h"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <string_view>

#include "app_origin.h"
#include "bridge_channel.h"
#include "bridge_script.h"
#include "core/app_info.h"
#include "core/bundle.h"
#include "core/content_policy.h"
#include "g_ref.h"

namespace scrivlo::gtk {
namespace {

std::string_view scheme_of(std::string_view uri) {
  const auto colon = uri.find(':');
  return colon == std::string_view::npos ? std::string_view{} : uri.substr(0, colon);
}

bool is_app_blob_uri(std::string_view uri) {
  // The five characters of "blob:" are stripped and the rest must be an app URI, so only blobs the
  // app's own pages made pass.
  return uri.starts_with("blob:") && is_app_uri(uri.substr(5));
}

// Besides the app's own addresses, what a frame inside one of our pages may show: an empty or
// inline document, or a blob the page made (a PDF shown in the viewer). Nothing from the web.
bool is_inline_frame_uri(std::string_view uri) {
  return scheme_of(uri) == "about" || is_app_blob_uri(uri);
}

// Returns the dot-separated field at index part. For "1.4.2" and part 1, the loop leaves "4.2" and
// the result is "4".
std::string with_version(std::string_view version, int part) {
  std::string text(version);
  for (int i = 0; i < part; ++i) text = text.substr(text.find('.') + 1);
  return text.substr(0, text.find('.'));
}

// Entries of the default context menu that would navigate away or open a second window.
bool is_navigation_menu_action(WebKitContextMenuAction action, bool developer_tools) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
      return true;
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      // Inspect Element stays in the menu only when developer tools are on.
      return !developer_tools;
    default:
      return false;
  }
}

// Each call holds its own reference on the view's lifetime cancellable, so its completion can
// still check for cancellation after the web_view and its impl are gone.
struct event_call {
  std::function<void(bool)> delivered;
  g_ref<GCancellable> cancellable;
};

struct script_call {
  std::function<void(std::optional<std::string>)> done;
  g_ref<GCancellable> cancellable;
};

}  // namespace

struct web_view::impl {
  const core::bundle& pages;
  options opts;
  callbacks handlers;
  g_ref<WebKitWebContext> context;
  // Raw pointer used for every WebKit call; view_ref is what keeps the object alive.
  WebKitWebView* view = nullptr;  // owned by the widget tree once packed; held by `view_ref`
  g_ref<WebKitWebView> view_ref;
  g_ref<GCancellable> lifetime = g_ref<GCancellable>::adopt(g_cancellable_new());
  // Monotonic time in microseconds of the last page-process crash; 0 means none yet.
  gint64 last_crash = 0;

  impl(const core::bundle& p, options o, callbacks h) : pages(p), opts(o), handlers(std::move(h)) {}

  // app://scrivlo/<path>: the embedded bundle, decompressed per request.
  static void on_app_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<impl*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // An empty or missing path serves the bundle's root route.
    const auto file = self->pages.route(path && *path ? path : "/");
    if (!file || !file->entry) {
      g_error_ptr error;
      g_set_error(error.out(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s is not in the app bundle",
                  path ? path : "/");
      webkit_uri_scheme_request_finish_error(request, error.get());
      return;
    }
    auto bytes = self->pages.decompress(*file->entry);
    if (!bytes) {
      g_error_ptr error;
      g_set_error(error.out(), G_IO_ERROR, G_IO_ERROR_FAILED, "%s", bytes.err().message.c_str());
      webkit_uri_scheme_request_finish_error(request, error.get());
      return;
    }
    // The decompressed bytes move to the heap so GBytes can use them without copying; its free
    // function deletes the string when the last reference, held by the stream, goes.
    auto* owned = new std::string(std::move(*bytes));
    GBytes* body = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); },
        owned);
    auto stream = g_ref<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body));
    const auto size = static_cast<gint64>(g_bytes_get_size(body));
    // Only the stream's reference is needed from here; size was read first.
    g_bytes_unref(body);

    // WebKit wants the bare media type; the pages declare UTF-8 themselves.
    const std::string media_type = file->media_type.substr(0, file->media_type.find(';'));
    auto* response = webkit_uri_scheme_response_new(stream.get(), size);
    webkit_uri_scheme_response_set_content_type(response, media_type.c_str());
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    // fetch() reads the type from the headers, not from the response's MIME type.
    auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", file->media_type.c_str());
    // Every app response carries the app's content security policy.
    soup_message_headers_append(headers, "Content-Security-Policy",
                                std::string(core::content_policy).c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
  }

  void open_externally(std::string_view uri) {
    // URIs that opens_externally rejects, or a missing handler, are dropped silently.
    if (opens_externally(uri) && handlers.open_externally)
      handlers.open_externally(std::string(uri));
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<impl*>(data);
    // Returning FALSE lets WebKit go ahead as usual; each blocking case ignores the decision and
    // returns TRUE.
    switch (type) {
      case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const std::string_view uri =
            webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // App pages, about: documents and the app's blobs load normally in any frame.
        if (is_app_uri(uri) || is_inline_frame_uri(uri)) return FALSE;
        // A web or mail link the user clicked, in the page or in a frame, goes to the system's
        // handler before any request leaves; anything else (a script moving a page or a frame
        // elsewhere) goes nowhere.
        const bool clicked = webkit_navigation_action_get_navigation_type(action) ==
                                 WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                             webkit_navigation_action_is_user_gesture(action);
        if (clicked) self->open_externally(uri);
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      // Every new-window request is ignored; the view itself never opens a second window.
      case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        // Only a user's click may open the system browser (window.open from a script may not).
        if (webkit_navigation_action_is_user_gesture(action))
          self->open_externally(
              webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
        auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        // Only the top-level document's response is checked; sub-resources are left to WebKit and
        // the content policy.
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision))
          return FALSE;
        const std::string_view uri = webkit_uri_request_get_uri(
            webkit_response_policy_decision_get_request(response_decision));
        // A top-level document from anywhere but the app or its blobs is never shown, e.g. a
        // server redirect away from the app.
        if (is_app_uri(uri) || is_app_blob_uri(uri)) return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      default:
        return FALSE;
    }
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<impl*>(data);
    if (event != WEBKIT_LOAD_FINISHED || !self->handlers.page_loaded) return;
    const char* uri = webkit_web_view_get_uri(view);
    // Only finished loads of app pages are reported; other pages never reach the handler.
    if (uri && is_app_uri(uri)) self->handlers.page_loaded(uri);
  }

  static void on_close(WebKitWebView*, gpointer data) {
    auto* self = static_cast<impl*>(data);
    if (self->handlers.close_requested) self->handlers.close_requested();
  }

  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                  WebKitHitTestResult*, gpointer data) {
    auto* self = static_cast<impl*>(data);
    // The next item is read before removing, since removal takes the current item out of the list
    // being walked.
    for (auto* items = webkit_context_menu_get_items(menu); items;) {
      auto* item = static_cast<WebKitContextMenuItem*>(items->data);
      items = items->next;
      if (is_navigation_menu_action(webkit_context_menu_item_get_stock_action(item),
                                    self->opts.developer_tools))
        webkit_context_menu_remove(menu, item);
    }
    // A separator may now lead the menu.
    auto* first = webkit_context_menu_first(menu);
    if (first && webkit_context_menu_item_is_separator(first))
      webkit_context_menu_remove(menu, first);
    // Returning TRUE suppresses the menu when nothing useful is left in it.
    return webkit_context_menu_get_n_items(menu) == 0;
  }

  // A crashed page process takes the page with it; bring the page back unless it keeps
  // crashing, which would only loop.
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<impl*>(data);
    // An ending the app asked for is not a crash.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    const gint64 now = g_get_monotonic_time();
    // E.g. a crash at 0 s reloads; one at 4 s does not. last_crash is updated on every crash, so a
    // third crash at 12 s is also 8 s after the last and the page stays down.
    const bool crashed_recently = self->last_crash && now - self->last_crash < 10 * G_USEC_PER_SEC;
    self->last_crash = now;
    if (crashed_recently) {
      std::fprintf(stderr, "scrivlo: the page process ended unexpectedly again; not reloading\n");
      return;
    }
    std::fprintf(stderr, "scrivlo: the page process ended unexpectedly; reloading the page\n");
    webkit_web_view_reload(view);
  }

  static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
    // Automation drives the existing view instead of a new one.
    return static_cast<impl*>(data)->view;
  }

  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer data) {
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, std::string(core::app_info::name).c_str());
    const auto version = core::app_info::version;
    // The version string is split into three numeric fields, e.g. "1.4.2" gives 1, 4 and 2.
    webkit_application_info_set_version(info, std::stoi(with_version(version, 0)),
                                        std::stoi(with_version(version, 1)),
                                        std::stoi(with_version(version, 2)));
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), data);
  }

  void create_context() {
    const std::string id(core::app_info::identifier);
    // Separate directories named by the app identifier keep this app's storage apart from other
    // WebKit users.
    g_string_ptr data_dir(g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr));
    g_string_ptr cache_dir(g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr));
    auto* data_manager = webkit_website_data_manager_new(
        "base-data-directory", data_dir.get(), "base-cache-directory", cache_dir.get(), nullptr);
    context = g_ref<WebKitWebContext>::adopt(
        webkit_web_context_new_with_website_data_manager(data_manager));
    // The context keeps its own reference to the data manager.
    g_object_unref(data_manager);

    auto* ctx = context.get();
    webkit_web_context_set_sandbox_enabled(ctx, TRUE);
    webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_set_spell_checking_enabled(ctx, TRUE);
    webkit_web_context_register_uri_scheme(ctx, app_scheme, on_app_request, this, nullptr);
    auto* security = webkit_web_context_get_security_manager(ctx);
    // Registered as secure so app pages count as a secure context, and as CORS-enabled so fetch()
    // between app URIs works.
    webkit_security_manager_register_uri_scheme_as_secure(security, app_scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, app_scheme);
    // Automation sessions are only accepted when the option asks for them.
    if (opts.automation) {
      webkit_web_context_set_automation_allowed(ctx, TRUE);
      g_signal_connect(ctx, "automation-started", G_CALLBACK(on_automation_started), this);
    }
  }

  void create_view(bridge_channel& bridge) {
    auto* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, opts.developer_tools);
    webkit_settings_set_enable_write_console_messages_to_stdout(
        settings, opts.developer_tools || opts.automation);
    // Together with the new-window policy, stops scripts from opening windows.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    webkit_settings_set_user_agent_with_application_details(
        settings, std::string(core::app_info::name).c_str(),
        std::string(core::app_info::version).c_str());

    // The bridge's content manager is given at creation so its scripts and handlers are in place
    // before the first page loads.
    auto* widget =
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "settings", settings,
                     "user-content-manager", bridge.content_manager(),
                     "is-controlled-by-automation", opts.automation ? TRUE : FALSE, nullptr);
    g_object_unref(settings);
    view = WEBKIT_WEB_VIEW(widget);
    // The widget starts floating; keep our own reference so it outlives its container.
    view_ref = g_ref<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(widget)));
    bridge.attach(view);

    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view, "close", G_CALLBACK(on_close), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), this);
    // All handlers get the impl as data, which lets the destructor disconnect them all by that
    // pointer.
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  }
};

web_view::web_view(const core::bundle& pages, bridge_channel& bridge, options opts,
                   callbacks handlers)
    : m_impl(std::make_unique<impl>(pages, opts, std::move(handlers))) {
  // The context must exist first; create_view passes it to the new view.
  m_impl->create_context();
  m_impl->create_view(bridge);
}

web_view::~web_view() {
  // Cancelled first, so any script completion still in flight skips its callback.
  g_cancellable_cancel(m_impl->lifetime.get());
  // No signal can reach the impl once it is destroyed, even though the view object may live on in
  // the widget tree.
  if (m_impl->view) g_signal_handlers_disconnect_by_data(m_impl->view, m_impl.get());
  if (m_impl->context) g_signal_handlers_disconnect_by_data(m_impl->context.get(), m_impl.get());
}

GtkWidget* web_view::widget() const { return GTK_WIDGET(m_impl->view); }

void web_view::load_start_page() {
  webkit_web_view_load_uri(m_impl->view, std::string(start_uri()).c_str());
}

std::string web_view::current_uri() const {
  const char* uri = webkit_web_view_get_uri(m_impl->view);
  return uri ? uri : "";
}

void web_view::deliver_event(const std::string& name, const std::string& payload_json,
                             std::function<void(bool delivered)> delivered) {
  // A page outside the app never sees host events; the caller hears false at once.
  if (!is_app_uri(current_uri())) {
    if (delivered) delivered(false);
    return;
  }
  // The event name and payload reach the script as arguments, not spliced into its text, so their
  // contents cannot change the code; hooks.dispatch decides what delivered means.
  const std::string body = std::string("const hooks = window.") + bridge_internal_name +
                           ";\nreturn hooks ? hooks.dispatch(event, JSON.parse(payload)) : false;";
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "event", "s", name.c_str());
  g_variant_dict_insert(&arguments, "payload", "s", payload_json.c_str());
  auto* call =
      new event_call{std::move(delivered), g_ref<GCancellable>::retain(m_impl->lifetime.get())};
  webkit_web_view_call_async_javascript_function(
      m_impl->view, body.c_str(), static_cast<gssize>(body.size()), g_variant_dict_end(&arguments),
      nullptr, nullptr, call->cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<event_call*>(data);
        g_error_ptr error;
        auto* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            result, error.out());
        // delivered is true only when the page returned the boolean true; an error, a missing
        // hooks object or any other value gives false.
        const bool received = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
        if (value) g_object_unref(value);
        const bool cancelled = g_cancellable_is_cancelled(call->cancellable.get());
        if (error && !cancelled)
          std::fprintf(stderr, "scrivlo: could not deliver a host event: %s\n", error.message());
        // After cancellation the caller is not called back at all.
        if (call->delivered && !cancelled) call->delivered(received);
        delete call;
      },
      call);
}

void web_view::run_close_handler(std::function<void(std::optional<std::string>)> done) {
  // Waits for the page's own close handler to settle; with no hooks object the script finishes at
  // once.
  const std::string body = std::string("const hooks = window.") + bridge_internal_name +
                           ";\nif (hooks) await hooks.runCloseHandler();";
  auto* call =
      new script_call{std::move(done), g_ref<GCancellable>::retain(m_impl->lifetime.get())};
  webkit_web_view_call_async_javascript_function(
      m_impl->view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr,
      call->cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<script_call*>(data);
        g_error_ptr error;
        auto* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            result, error.out());
        if (value) g_object_unref(value);
        if (!g_cancellable_is_cancelled(call->cancellable.get()))
          call->done(error ? std::optional<std::string>(error.message()) : std::nullopt);
        delete call;
      },
      call);
}

void web_view::after_next_frame(std::function<void()> done) {
  // The second frame callback runs after the first frame has been produced.
  static constexpr std::string_view body =
      "await new Promise((resolve) => requestAnimationFrame(() => "
      "requestAnimationFrame(resolve)));";
  // The outcome is dropped: done runs whether the script succeeded or failed, as long as the view
  // was not destroyed first.
  auto* call = new script_call{[done = std::move(done)](std::optional<std::string>) { done(); },
                               g_ref<GCancellable>::retain(m_impl->lifetime.get())};
  webkit_web_view_call_async_javascript_function(
      m_impl->view, body.data(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr,
      call->cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<script_call*>(data);
        auto* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            result, nullptr);
        if (value) g_object_unref(value);
        if (!g_cancellable_is_cancelled(call->cancellable.get())) call->done(std::nullopt);
        delete call;
      },
      call);
}

}  // namespace scrivlo::gtk
