#include "dispatcher.h"

#include <atomic>
#include <exception>

#include "methods.h"
#include "params.h"
#include "permissions.h"
#include "process_runner.h"
#include "updater/update_methods.h"
#include "watch_service.h"
#include "work_queue.h"

namespace scrivlo::core {

namespace {

using nlohmann::json;

std::string serialise(const json& value) {
  // Process output and file names may hold bytes that are not UTF-8: replace, never throw.
  // Plain ASCII with \u escapes, so that the web view keeps the page's strings in their
  // compact one-byte form (Latin-1 text included), which searching and stripping note text
  // need; text that arrives as UTF-8 becomes two-byte strings, several times slower.
  return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

json watch_payload(std::int64_t id, const change_batch& batch) {
  return json{{"watchId", id}, {"kind", to_string(batch.kind)}, {"paths", batch.paths}};
}

}  // namespace

struct dispatcher::impl {
  platform& host;
  folder_grants grants;
  process_runner processes;
  watch_service watches;
  signin_service signin;
  services svc{host, watches, processes, grants, signin};
  // Tasks posted to the UI loop may run after the dispatcher is gone; they check this first.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  // Declared last so they are joined first, while everything their tasks use still exists.
  serial_queue fs_queue;
  task_group threads;

  impl(platform& p, std::string grants_store)
      : host(p), grants(std::move(grants_store)), watches([&p](std::int64_t id, std::vector<change_batch> batches) {
          p.post([&p, id, batches = std::move(batches)] {
            for (const auto& batch : batches) p.emit_event("fs-watch", watch_payload(id, batch));
          });
        }) {}

  ~impl() {
    *alive = false;
    processes.terminate_all();
    // The threads are joined next: an update download would hold the close for up to a minute.
    updater::cancel_transfers();
  }

  // Hands the reply to the UI thread; `done` fires at most once.
  done_fn completion(json id, reply_fn reply) {
    auto fired = std::make_shared<std::atomic<bool>>(false);
    return [host = &host, id = std::move(id), reply = std::move(reply), fired](result<json> r) {
      if (fired->exchange(true)) return;
      if (const auto* text = r ? json_text_of(*r) : nullptr) {
        std::string reply_text = "{\"id\":" + serialise(id) + ",\"ok\":";
        reply_text.reserve(reply_text.size() + text->size() + 1);
        reply_text.append(reinterpret_cast<const char*>(text->data()), text->size());
        reply_text.push_back('}');
        host->post([reply, reply_text = std::move(reply_text)]() mutable {
          reply(std::move(reply_text));
        });
        return;
      }
      json envelope =
          r ? json{{"id", id}, {"ok", std::move(*r)}}
            : json{{"id", id}, {"error", {{"code", r.err().code}, {"message", r.err().message}}}};
      host->post([reply, text = serialise(envelope)]() mutable { reply(std::move(text)); });
    };
  }

  // The one boundary where exceptions stop: whatever a handler throws becomes an error reply.
  static void guarded(const method_spec& method, const json& params, services& svc, done_fn done) {
    try {
      method.run(params, svc, done);
    } catch (const invalid_params& e) {
      done(error{"invalid_params", e.what()});
    } catch (const std::exception& e) {
      done(error{"internal", std::string(method.name) + " failed: " + e.what()});
    } catch (...) {
      done(error{"internal", std::string(method.name) + " failed"});
    }
  }
};

dispatcher::dispatcher(platform& host, std::string grants_store)
    : m_impl(std::make_unique<impl>(host, std::move(grants_store))) {}

void dispatcher::grant(const std::string& path, bool remember) {
  m_impl->grants.grant(path, remember);
}

dispatcher::~dispatcher() = default;

void dispatcher::dispatch(std::string_view request_json, reply_fn reply) {
  json request = json::parse(request_json, nullptr, false);
  if (request.is_discarded() || !request.is_object()) {
    m_impl->completion(nullptr, std::move(reply))(
        error{"bad_request", "Malformed request: expected a JSON object {id, method, params}"});
    return;
  }
  json id = request.contains("id") ? request["id"] : json();
  done_fn done =
      m_impl->completion(id.is_number() || id.is_string() ? id : json(), std::move(reply));
  if (!id.is_number() && !id.is_string()) {
    done(error{"bad_request", "Malformed request: \"id\" must be a number or a string"});
    return;
  }
  auto method_it = request.find("method");
  if (method_it == request.end() || !method_it->is_string()) {
    done(error{"bad_request", "Malformed request: \"method\" must be a string"});
    return;
  }
  const std::string name = method_it->get<std::string>();
  const method_spec* method = find_method(name);
  if (method == nullptr) {
    done(error{"unknown_method", "Unknown method: " + name});
    return;
  }
  if (find_permission(name) == nullptr) {
    done(error{"not_permitted", "Method not permitted: " + name});
    return;
  }
  json params = request.contains("params") ? std::move(request["params"]) : json::object();
  if (!params.is_object()) {
    done(error{"invalid_params", "Invalid params for " + name + ": params must be an object"});
    return;
  }

  auto task = [method, params = std::move(params), done, svc = &m_impl->svc] {
    impl::guarded(*method, params, *svc, done);
  };
  switch (method->where) {
    case run_on::ui:
      m_impl->host.post([task = std::move(task), alive = m_impl->alive, done] {
        if (*alive)
          task();
        else
          done(error{"shutting_down", "The host is shutting down"});
      });
      break;
    case run_on::fs_queue:
      m_impl->fs_queue.push(std::move(task));
      break;
    case run_on::own_thread:
      m_impl->threads.spawn(std::move(task));
      break;
  }
}

}  // namespace scrivlo::core
