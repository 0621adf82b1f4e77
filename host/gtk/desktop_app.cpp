#include "desktop_app.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge_channel.h"
#include "bridge_script.h"
#include "command_line.h"
#include "core/app_info.h"
#include "core/bundle.h"
#include "core/dispatcher.h"
#include "core/platform.h"
#include "file_chooser.h"
#include "g_ref.h"
#include "keyring.h"
#include "main_window.h"

namespace scrivlo::gtk {
namespace {

constexpr const char* open_file_event = "open-file";
// Test-only: with --automation, pre-answers the folder picker without showing it.
constexpr const char* test_pick_folder_variable = "SCRIVLO_TEST_PICK_FOLDER";
// Test-only: with --automation, the save dialog answers with this folder and the suggested name.
constexpr const char* test_save_folder_variable = "SCRIVLO_TEST_SAVE_FOLDER";
// Benchmark-only: report start-up timings and quit (see bench/desktop.sh).
constexpr const char* startup_report_variable = "SCRIVLO_BENCH_STARTUP";

core::result<void> as_result(const keyring_result& outcome) {
  if (outcome.error) return core::error{"keyring_unavailable", *outcome.error};
  return {};
}

std::string event_json(const nlohmann::json& payload) {
  return payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

class desktop_app final : public core::platform {
 public:
  explicit desktop_app(const command_line& line) : m_automation(line.automation) {
    auto flags = G_APPLICATION_HANDLES_OPEN;
    // Every WebDriver session needs its own process rather than a window of a running one.
    if (m_automation) flags = static_cast<GApplicationFlags>(flags | G_APPLICATION_NON_UNIQUE);
    m_app = g_ref<GtkApplication>::adopt(
        gtk_application_new(std::string(core::app_info::identifier).c_str(), flags));
    g_signal_connect(m_app.get(), "activate", G_CALLBACK(on_activate), this);
    g_signal_connect(m_app.get(), "open", G_CALLBACK(on_open), this);
    if (m_automation) {
      if (const char* folder = std::getenv(test_pick_folder_variable);
          folder && g_path_is_absolute(folder))
        m_test_folder = folder;
      if (const char* folder = std::getenv(test_save_folder_variable);
          folder && g_path_is_absolute(folder))
        m_test_save_folder = folder;
    }
  }

  ~desktop_app() override {
    // The window and the bridge refer to the dispatcher; the dispatcher to this platform.
    m_window.reset();
    m_bridge.reset();
    m_dispatcher.reset();
  }

  int run(const char* program_path, const std::vector<std::string>& files) {
    g_set_application_name(std::string(core::app_info::name).c_str());
    std::vector<std::string> args{program_path};
    for (const auto& file : files) {
      // Absolute paths: a running instance may have another working directory, and a
      // name beginning with "-" must not read as an option.
      auto handle = g_ref<GFile>::adopt(g_file_new_for_commandline_arg(file.c_str()));
      g_string_ptr path(g_file_get_path(handle.get()));
      g_string_ptr uri(g_file_get_uri(handle.get()));
      args.emplace_back(path ? path.get() : uri.get());
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const guint sigint = g_unix_signal_add(SIGINT, on_stop_signal, this);
    const guint sigterm = g_unix_signal_add(SIGTERM, on_stop_signal, this);
    const int status =
        g_application_run(G_APPLICATION(m_app.get()), static_cast<int>(args.size()), argv.data());
    g_source_remove(sigint);
    g_source_remove(sigterm);
    return status;
  }

  // core::platform
  void post(std::function<void()> fn) override {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(fn)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  void emit_event(const std::string& name, const nlohmann::json& payload) override {
    if (m_window) m_window->view().deliver_event(name, event_json(payload));
  }

  void page_event(const std::string& name, const nlohmann::json& payload) override {
    if (name == bridge_listening_event) {
      if (payload.is_object() && payload.value("event", "") == open_file_event)
        deliver_open_files();
      return;
    }
    // Events the page emits reach the page's own listeners too.
    emit_event(name, payload);
  }

  void pick_folder(const std::string& title,
                   std::function<void(std::optional<std::string>)> done) override {
    if (m_test_folder) {
      post([done = std::move(done), folder = *m_test_folder] { done(folder); });
      return;
    }
    gtk::pick_folder(m_window ? m_window->gtk_window() : nullptr, title, std::move(done));
  }

  void pick_save_path(
      const std::string& file_name,
      std::function<void(core::result<std::optional<std::string>>)> done) override {
    if (m_test_save_folder) {
      post([done = std::move(done), path = *m_test_save_folder + "/" + file_name] {
        done(std::optional<std::string>(path));
      });
      return;
    }
    gtk::pick_save_path(m_window ? m_window->gtk_window() : nullptr, file_name,
                        [done = std::move(done)](std::optional<std::string> path) {
                          done(std::move(path));
                        });
  }

  void secret_set(const std::string& name, const std::string& value,
                  std::function<void(core::result<void>)> done) override {
    m_keyring.store(name, value,
                    [done = std::move(done)](keyring_result outcome) { done(as_result(outcome)); });
  }

  void secret_get(const std::string& name,
                  std::function<void(core::result<std::optional<std::string>>)> done) override {
    m_keyring.lookup(name, [done = std::move(done)](keyring_result outcome) {
      if (outcome.error)
        done(core::error{"keyring_unavailable", *outcome.error});
      else
        done(std::move(outcome.value));
    });
  }

  void secret_delete(const std::string& name,
                     std::function<void(core::result<void>)> done) override {
    m_keyring.remove(
        name, [done = std::move(done)](keyring_result outcome) { done(as_result(outcome)); });
  }

  core::result<void> open_in_browser(const std::string& uri) override {
    g_error_ptr error;
    if (!gtk_show_uri_on_window(m_window ? m_window->gtk_window() : nullptr, uri.c_str(),
                                GDK_CURRENT_TIME, error.out()))
      return core::error{"browser_unavailable",
                         std::string("Could not open the browser: ") + error.message()};
    return {};
  }

  bool relaunch(const std::string& program) override {
    m_relaunch_program = program;
    if (m_window)
      m_window->request_close();
    else
      g_application_quit(G_APPLICATION(m_app.get()));
    return true;
  }

  // Set once the page asked for a restart; started after the window has closed.
  const std::string& relaunch_program() const { return m_relaunch_program; }

 private:
  static void on_activate(GtkApplication*, gpointer data) {
    static_cast<desktop_app*>(data)->show_window();
  }

  static void on_open(GApplication*, GFile** files, gint count, gchar*, gpointer data) {
    auto* self = static_cast<desktop_app*>(data);
    for (gint i = 0; i < count; ++i) {
      g_string_ptr path(g_file_get_path(files[i]));
      if (!path) continue;
      // G_MESSAGES_DEBUG=scrivlo shows whether a file manager's hand-over reached this window.
      g_log("scrivlo", G_LOG_LEVEL_DEBUG, "open-file received: %s", path.get());
      self->m_pending_files.emplace_back(path.get());
    }
    self->show_window();
    self->deliver_open_files();
  }

  static gboolean on_stop_signal(gpointer data) {
    auto* self = static_cast<desktop_app*>(data);
    // A window that vanished from a script's or a test's view then has a recorded reason.
    std::fprintf(stderr, "scrivlo: asked to stop by a signal; closing the window\n");
    if (self->m_window)
      self->m_window->request_close();
    else
      g_application_quit(G_APPLICATION(self->m_app.get()));
    return G_SOURCE_CONTINUE;
  }

  void show_window() {
    if (!m_window) {
      m_dispatcher = std::make_unique<core::dispatcher>(*this, grants_store());
      m_bridge = std::make_unique<bridge_channel>(
          [this](std::string_view request, bridge_channel::reply_fn reply) {
            m_dispatcher->dispatch(request, std::move(reply));
          });
      web_view::options opts;
      opts.automation = m_automation;
#ifdef SCRIVLO_DEV_SERVER
      opts.developer_tools = true;
#endif
      m_window =
          std::make_unique<main_window>(m_app.get(), core::embedded_bundle(), *m_bridge, opts,
                                        [this](const std::string&) { on_page_loaded(); });
    }
    m_window->present();
  }

  void on_page_loaded() {
    if (m_report_startup) report_startup();
    deliver_open_files();
  }

  // For bench/desktop.sh: prints when the first page finished loading and when its first
  // frame was painted (CLOCK_MONOTONIC, ns), then quits.
  void report_startup() {
    m_report_startup = false;
    const auto loaded = g_get_monotonic_time();
    m_window->view().after_next_frame([this, loaded] {
      std::printf("scrivlo-startup load-finished=%lld first-frame=%lld\n",
                  static_cast<long long>(loaded) * 1000,
                  static_cast<long long>(g_get_monotonic_time()) * 1000);
      std::fflush(stdout);
      g_application_quit(G_APPLICATION(m_app.get()));
    });
  }

  // The folders the user opened as vaults, kept across runs beside the app's other settings.
  static std::string grants_store() {
    g_string_ptr path(g_build_filename(g_get_user_config_dir(), core::app_info::identifier.data(),
                                       "vault-folders.json", nullptr));
    return path.get();
  }

  // Files handed over by the system wait until a page listens for them.
  void deliver_open_files() {
    if (!m_window || m_pending_files.empty()) return;
    // The user handed these over: the page may read them, for this run only.
    for (const auto& path : m_pending_files) m_dispatcher->grant(path, false);
    if (m_delivering) {
      // A listener may have subscribed after the attempt in flight looked for one.
      m_deliver_again = true;
      return;
    }
    m_delivering = true;
    m_deliver_again = false;
    const auto paths = m_pending_files;
    m_window->view().deliver_event(
        open_file_event, event_json({{"paths", paths}}), [this, paths](bool delivered) {
          m_delivering = false;
          if (delivered) {
            std::erase_if(m_pending_files, [&](const std::string& path) {
              return std::find(paths.begin(), paths.end(), path) != paths.end();
            });
          }
          if (delivered || m_deliver_again) deliver_open_files();
        });
  }

  bool m_automation;
  std::optional<std::string> m_test_folder;
  std::optional<std::string> m_test_save_folder;
  g_ref<GtkApplication> m_app;
  keyring m_keyring;
  std::unique_ptr<core::dispatcher> m_dispatcher;
  std::unique_ptr<bridge_channel> m_bridge;
  std::unique_ptr<main_window> m_window;
  std::vector<std::string> m_pending_files;
  bool m_delivering = false;
  bool m_deliver_again = false;
  std::string m_relaunch_program;
  bool m_report_startup = std::getenv(startup_report_variable) != nullptr;
};

}  // namespace

int run_desktop_app(const command_line& line, const char* program_path) {
  std::string relaunch;
  int status = 0;
  {
    desktop_app app(line);
    status = app.run(program_path, line.files);
    relaunch = app.relaunch_program();
  }
  if (!relaunch.empty()) {
    // The same process becomes the newly installed program once everything here is closed.
    char* argv[] = {relaunch.data(), nullptr};
    ::execv(relaunch.c_str(), argv);
    std::fprintf(stderr, "scrivlo: could not restart %s: %s\n", relaunch.c_str(),
                 std::strerror(errno));
  }
  return status;
}

}  // namespace scrivlo::gtk
