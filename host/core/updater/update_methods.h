// The bridge methods of self-update: updater.check, updater.downloadAndInstall (progress as the host
// event "updater-progress") and updater.relaunch.
#pragma once

#include <nlohmann/json.hpp>

#include "core/methods.h"

namespace scrivlo::core::updater {

inline constexpr const char* progress_event = "updater-progress";

void check_method(const nlohmann::json& params, services& svc, done_fn done);
void install_method(const nlohmann::json& params, services& svc, done_fn done);
void relaunch_method(const nlohmann::json& params, services& svc, done_fn done);

// Ends update checks and downloads in flight, so that closing the window never waits for them.
void cancel_transfers();

}  // namespace scrivlo::core::updater
