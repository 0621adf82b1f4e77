/*
 * Wraps libsecret's asynchronous store, lookup and clear calls so that each answers its callback
 * once, within a time limit. Every request allocates a pending_call holding the callback, a
 * cancellable and a main-loop timeout. The libsecret completion answers and then deletes the call;
 * if the timeout fires first, it cancels the request and answers with an error. The answered flag
 * turns the later answer into a no-op.
 */
#include "keyring.h"

#include <libsecret/secret.h>

#include <utility>

#include "g_ref.h"

namespace scrivlo::gtk {
namespace {

// Built once on first use. Store, lookup and remove all file and match items under this schema by
// its one string attribute, "name".
const SecretSchema* scrivlo_schema() {
  static const SecretSchema schema = [] {
    SecretSchema zeroed{};  // also the terminating attribute and the reserved fields
    zeroed.name = "com.scrivlo.desktop";
    zeroed.flags = SECRET_SCHEMA_NONE;
    zeroed.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return zeroed;
  }();
  return &schema;
}

std::string unavailable(const std::string& reason) {
  return "The system keyring is not available: " + reason;
}

// One request in flight. It is owned by the libsecret completion, which always runs (with a
// "cancelled" error once the time limit has cancelled it); the caller hears back only once.
struct pending_call {
  keyring::callback done;
  g_ref<GCancellable> cancellable = g_ref<GCancellable>::adopt(g_cancellable_new());
  // Id of the main-loop timeout, 0 once it has fired or been removed, so no source is removed
  // twice.
  guint timeout_id = 0;
  bool answered = false;
  unsigned limit_seconds = 0;

  // Whichever comes first, the completion or the timeout, reaches the callback; the other returns
  // here. Removing the timeout on a completion keeps it from firing after the completion has
  // deleted the call.
  void answer(keyring_result result) {
    if (answered) return;
    answered = true;
    if (timeout_id) {
      g_source_remove(timeout_id);
      timeout_id = 0;
    }
    done(std::move(result));
  }
};

pending_call* start_call(keyring::callback done, std::chrono::seconds limit) {
  auto* call = new pending_call{std::move(done)};
  call->limit_seconds = static_cast<unsigned>(limit.count());
  // The timeout shares the call pointer with the completion but never deletes it; the completion
  // still runs after cancellation and frees the call.
  call->timeout_id = g_timeout_add_seconds(
      call->limit_seconds,
      [](gpointer data) -> gboolean {
        auto* call = static_cast<pending_call*>(data);
        // Zeroed before answer() so answer does not remove the source now being dispatched;
        // returning G_SOURCE_REMOVE ends it instead.
        call->timeout_id = 0;
        g_cancellable_cancel(call->cancellable.get());
        call->answer({unavailable("no answer within " + std::to_string(call->limit_seconds) +
                                  " seconds (is it locked?)"),
                      std::nullopt});
        return G_SOURCE_REMOVE;
      },
      call);
  return call;
}

// A null error, or one without a message, still yields an error text ("unknown error"), so a
// failure never reads as success.
keyring_result failure(GError* error) {
  return {unavailable(error && error->message ? error->message : "unknown error"), std::nullopt};
}

}  // namespace

keyring::keyring(std::chrono::seconds time_limit) : m_time_limit(time_limit) {}

void keyring::store(const std::string& name, const std::string& value, callback done) {
  auto* call = start_call(std::move(done), m_time_limit);
  // The label only names the item for people browsing the keyring, e.g. "Scrivlo: token"; lookups
  // match on the "name" attribute passed after the callback, with the nullptr ending that
  // attribute list.
  const std::string label = "Scrivlo: " + name;
  secret_password_store(
      scrivlo_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
      call->cancellable.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<pending_call*>(data);
        g_error_ptr error;
        if (secret_password_store_finish(result, error.out()))
          call->answer({});
        else
          call->answer(failure(error.get()));
        // Freed here and not in answer(), because this completion runs even after the timeout has
        // already answered.
        delete call;
      },
      call, "name", name.c_str(), nullptr);
}

void keyring::lookup(const std::string& name, callback done) {
  auto* call = start_call(std::move(done), m_time_limit);
  secret_password_lookup(
      scrivlo_schema(), call->cancellable.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<pending_call*>(data);
        g_error_ptr error;
        gchar* secret = secret_password_lookup_finish(result, error.out());
        if (error) {
          call->answer(failure(error.get()));
        } else {
          keyring_result found;
          // A null secret without an error leaves value unset: nothing is stored under the name.
          if (secret) found.value = secret;
          call->answer(std::move(found));
        }
        // Wipes the copy libsecret handed over.
        secret_password_free(secret);
        delete call;
      },
      call, "name", name.c_str(), nullptr);
}

void keyring::remove(const std::string& name, callback done) {
  auto* call = start_call(std::move(done), m_time_limit);
  secret_password_clear(
      scrivlo_schema(), call->cancellable.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<pending_call*>(data);
        g_error_ptr error;
        // FALSE without an error means nothing was stored under the name: not a failure.
        secret_password_clear_finish(result, error.out());
        if (error)
          call->answer(failure(error.get()));
        else
          call->answer({});
        delete call;
      },
      call, "name", name.c_str(), nullptr);
}

}  // namespace scrivlo::gtk
