// The bridge methods: for each name, where it runs and what it does with its params.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "folder_grants.h"
#include "platform.h"
#include "process_runner.h"
#include "result.h"
#include "signin_listener.h"
#include "watch_service.h"

namespace scrivlo::core {

struct services {
  platform& host;
  watch_service& watches;
  process_runner& processes;
  folder_grants& grants;
  signin_service& signin;
};

enum class run_on {
  ui,          // a fresh turn of the UI loop (platform calls, quick answers)
  fs_queue,    // the ordered file-system worker
  own_thread,  // a thread of its own (child processes)
};

// Must be called exactly once, from any thread.
using done_fn = std::function<void(result<nlohmann::json>)>;

struct method_spec {
  std::string_view name;
  run_on where;
  // May throw (invalid_params or anything else); the dispatcher turns it into an error reply.
  void (*run)(const nlohmann::json& params, services& svc, done_fn done);
};

const method_spec* find_method(std::string_view name);

// A reply already written as JSON text (plain ASCII), handed to `done` in place of a value: a
// batch of note texts is written straight into the reply instead of being copied into a json
// tree first and escaped from it again.
nlohmann::json json_text_reply(std::vector<std::uint8_t> text);
// The text of a `json_text_reply`, or null for any other value.
const std::vector<std::uint8_t>* json_text_of(const nlohmann::json& value);

}  // namespace scrivlo::core
