/*
 * Builds the single application window around a web_view and routes every close through the page.
 * A close request, from the window manager, from request_close or from the page itself, first asks
 * the page to flush its saves. A 3000 ms timer runs alongside; finish_close runs when either the
 * flush or the timer comes first and destroys the window. The "destroy" handler records that GTK
 * has destroyed the window, so later calls and the destructor leave it alone.
 */
#include "main_window.h"

#include <gtk/gtk.h>

#include <array>
#include <cstdio>

#include "core/app_info.h"
#include "core/bundle.h"
#include "g_ref.h"

namespace scrivlo::gtk {
namespace {

constexpr int default_width = 1200;
constexpr int default_height = 800;
constexpr int minimum_width = 800;
constexpr int minimum_height = 600;
// How long the page may take to write pending saves when the window is closed.
constexpr unsigned close_flush_limit_ms = 3000;

// Tries the candidates in order and returns the first that decodes to an image, as a new reference
// the caller must release. Returns nullptr when none is in the bundle or none decodes.
GdkPixbuf* load_icon(const core::bundle& pages) {
  static constexpr std::array<const char*, 4> candidates = {"/icons/128x128.png", "/icons/icon.png",
                                                            "/logo.png", "/favicon-32x32.png"};
  for (const char* path : candidates) {
    const auto* entry = pages.find(path);
    if (!entry) continue;
    auto bytes = pages.decompress(*entry);
    if (!bytes) continue;
    auto loader = g_ref<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
    const auto* data = reinterpret_cast<const guchar*>(bytes->data());
    // The pixbuf exists only after both the write and the close succeed.
    if (gdk_pixbuf_loader_write(loader.get(), data, bytes->size(), nullptr) &&
        gdk_pixbuf_loader_close(loader.get(), nullptr)) {
      if (auto* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get()))
        return GDK_PIXBUF(g_object_ref(pixbuf));
    } else {
      // Closes a loader whose write failed so it is finished before the g_ref releases it; the
      // result is not needed.
      gdk_pixbuf_loader_close(loader.get(), nullptr);
    }
  }
  return nullptr;
}

}  // namespace

// Keeps the GtkWindow object alive (GTK drops its own reference when the window is destroyed).
struct main_window::window_ref {
  g_ref<GtkWindow> window;
};

main_window::main_window(GtkApplication* app, const core::bundle& pages, bridge_channel& bridge,
                         web_view::options opts,
                         std::function<void(const std::string& uri)> page_loaded)
    : m_window(std::make_unique<window_ref>()) {
  auto* window = GTK_WINDOW(gtk_application_window_new(app));
  // An extra reference, so gtk_window() and the destructor can still use the pointer after GTK has
  // destroyed the window.
  m_window->window = g_ref<GtkWindow>::retain(window);
  gtk_window_set_title(window, std::string(core::app_info::name).c_str());
  gtk_window_set_role(window, "main");
  gtk_widget_set_name(GTK_WIDGET(window), "main");
  gtk_window_set_default_size(window, default_width, default_height);
  gtk_widget_set_size_request(GTK_WIDGET(window), minimum_width, minimum_height);
  // load_icon hands over a reference; the window takes its own, so this one is dropped at once.
  if (auto* icon = load_icon(pages)) {
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
  }

  web_view::callbacks handlers;
  handlers.page_loaded = std::move(page_loaded);
  // The page asking to close itself skips the flush and closes at once.
  handlers.close_requested = [this] { finish_close(); };
  handlers.open_externally = [this](const std::string& uri) { open_externally(uri); };
  m_view = std::make_unique<web_view>(pages, bridge, opts, std::move(handlers));
  gtk_container_add(GTK_CONTAINER(window), m_view->widget());
  gtk_widget_show(m_view->widget());

  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), this);
  // Lets finish_close, open_externally and the destructor tell that the GtkWindow is gone even
  // though window_ref still holds the object.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     static_cast<main_window*>(data)->m_destroyed = true;
                   }),
                   this);
  m_view->load_start_page();
}

main_window::~main_window() {
  if (m_close_timer) g_source_remove(m_close_timer);
  // Disconnected before destroying so the delete and destroy handlers cannot reach this
  // half-destroyed object.
  g_signal_handlers_disconnect_by_data(m_window->window.get(), this);
  if (!m_destroyed) gtk_widget_destroy(GTK_WIDGET(m_window->window.get()));
  // The view goes after the window; its widget is still alive through the web_view's own
  // reference.
  m_view.reset();
}

GtkWindow* main_window::gtk_window() const { return m_window->window.get(); }

void main_window::present() { gtk_window_present(gtk_window()); }

// Returning TRUE stops GTK from destroying the window while the page flushes; FALSE lets the
// default close go on.
gboolean main_window::on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<main_window*>(data);
  // A second close request while the page is still flushing closes at once.
  if (self->m_closing) return FALSE;
  self->begin_close();
  return TRUE;
}

void main_window::request_close() {
  if (m_closing)
    finish_close();
  else
    begin_close();
}

void main_window::begin_close() {
  m_closing = true;
  // Started before the script so the limit holds even if the page never answers.
  m_close_timer = g_timeout_add(close_flush_limit_ms, on_close_timeout, this);
  m_view->run_close_handler([this](std::optional<std::string> failure) {
    // A failure to run the script only logs; the window still closes, since finish_close follows
    // either way.
    if (failure && !m_destroyed)
      std::fprintf(stderr, "scrivlo: could not ask the page to save before closing: %s\n",
                   failure->c_str());
    finish_close();
  });
}

gboolean main_window::on_close_timeout(gpointer data) {
  auto* self = static_cast<main_window*>(data);
  // Zeroed first so finish_close does not remove the source being dispatched; G_SOURCE_REMOVE ends
  // it.
  self->m_close_timer = 0;
  std::fprintf(stderr, "scrivlo: the page did not finish saving within %u ms; closing anyway\n",
               close_flush_limit_ms);
  self->finish_close();
  return G_SOURCE_REMOVE;
}

// Safe to reach twice (the flush answer after a timeout, or the reverse): the timer is gone and
// m_destroyed blocks a second destroy.
void main_window::finish_close() {
  if (m_close_timer) {
    g_source_remove(m_close_timer);
    m_close_timer = 0;
  }
  if (!m_destroyed) gtk_widget_destroy(GTK_WIDGET(gtk_window()));
}

void main_window::open_externally(const std::string& uri) {
  g_error_ptr error;
  // Once the window is gone, the URI is opened with no parent window.
  if (!gtk_show_uri_on_window(m_destroyed ? nullptr : gtk_window(), uri.c_str(), GDK_CURRENT_TIME,
                              error.out()))
    std::fprintf(stderr, "scrivlo: could not open %s: %s\n", uri.c_str(), error.message());
}

}  // namespace scrivlo::gtk
