/*
 * Connects the updater service to host bridge methods. All calls share one service, so install
 * accepts only a version that an earlier check in the same process offered. check reports the
 * offer as JSON, or null when there is none; install forwards progress as posted host events;
 * relaunch restarts from the service's program path.
 */
#include "update_methods.h"

#include <chrono>

#include "core/params.h"
#include "updater.h"

namespace scrivlo::core::updater {

namespace {

using nlohmann::json;

// One per process: the offers the user was shown live as long as the program.
service& shared_service() {
  // The function-local static is built on first use, and C++ makes that first initialisation
  // thread-safe.
  static service instance(build_config());
  return instance;
}

const char* stage_name(progress::stage at) {
  switch (at) {
    case progress::stage::started: return "started";
    case progress::stage::downloading: return "downloading";
    case progress::stage::verifying: return "verifying";
    case progress::stage::installing: return "installing";
    case progress::stage::finished: return "finished";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

}  // namespace

void check_method(const json&, services&, done_fn done) {
  auto checked = shared_service().check();
  if (!checked) return done(checked.err());
  // Null covers both a 204 answer and an offer that is not newer than the running version.
  if (!*checked) return done(json(nullptr));
  const release& r = **checked;
  // A raw answer that fails to parse gives rawJson null instead of failing the call.
  json raw = json::parse(r.raw_json, nullptr, false);
  done(json{{"currentVersion", shared_service().settings().identity.current_version},
            {"version", r.version},
            {"date", r.pub_date.empty() ? json(nullptr) : json(r.pub_date)},
            {"body", r.notes.empty() ? json(nullptr) : json(r.notes)},
            {"rawJson", raw.is_discarded() ? json(nullptr) : raw}});
}

void install_method(const json& params, services& svc, done_fn done) {
  param_reader p("updater.downloadAndInstall", params);
  const std::string version = p.string("version");
  auto last_sent = std::chrono::steady_clock::time_point{};
  // install is called synchronously, so the callback and the last_sent it captures by reference
  // are used only during this call.
  auto installed = shared_service().install(version, [&](const progress& at) {
    // The page needs a moving bar, not an event per network packet.
    const auto now = std::chrono::steady_clock::now();
    // Only download ticks are limited to one per 100 ms; each stage change is always sent, so
    // "finished" goes out even 10 ms after the last tick.
    if (at.at == progress::stage::downloading && now - last_sent < std::chrono::milliseconds(100))
      return;
    last_sent = now;
    json payload{{"stage", stage_name(at.at)},
                 {"version", version},
                 {"downloaded", at.downloaded},
                 {"total", at.total == 0 ? json(nullptr) : json(at.total)}};
    // The event is handed to host.post rather than emitted on the thread that runs the install,
    // and the payload is moved into the posted task.
    svc.host.post([host = &svc.host, payload = std::move(payload)] {
      host->emit_event(progress_event, payload);
    });
  });
  if (!installed) return done(installed.err());
  done(json(nullptr));
}

void cancel_transfers() { shared_service().cancel_transfers(); }

void relaunch_method(const json&, services& svc, done_fn done) {
  // A host that cannot relaunch returns false, and the call then fails with "unsupported".
  if (!svc.host.relaunch(shared_service().program_path()))
    return done(error{"unsupported", "This window cannot restart the app"});
  done(json(nullptr));
}

}  // namespace scrivlo::core::updater
