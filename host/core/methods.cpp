/*
 * Implements each bridge method as a function that reads its params through param_reader, checks
 * paths against the folder grants, calls a service, and hands the outcome to `done`. Writes also
 * go through writable, which refuses any path inside a .git folder. finish turns a result into
 * either a json reply or an error. allowed and writable either return the path or have already
 * answered `done` with the refusal, so callers return as soon as they get nullopt. k_methods ties
 * each name to where it runs, and find_method looks names up in it.
 */
#include "methods.h"

#include "app_info.h"
#include "fs_ops.h"
#include "git_args.h"
#include "params.h"
#include "permissions.h"
#include "save_file.h"
#include "text_codec.h"
#include "updater/update_methods.h"

namespace scrivlo::core {

namespace {

using nlohmann::json;

// Adapts a synchronous service call to a completion.
template <class T, class F>
void finish(done_fn& done, result<T> r, F&& to_value) {
  // to_value gets a mutable reference to the held value, so it may move out of it (the string
  // lambdas do) instead of copying megabytes into the json.
  if (r)
    done(json(to_value(*r)));
  else
    done(r.err());
}

// The result<void> form: success replies json null, failure replies the error.
void finish(done_fn& done, result<void> r) {
  if (r)
    done(json(nullptr));
  else
    done(r.err());
}

using follow = folder_grants::follow;

// Marks a json binary value as reply text already written (see json_text_reply).
constexpr std::uint64_t k_json_text_subtype = 0x5c;

// A path inside a ".git" folder: the repository belongs to git, and a page that could write
// its config or hooks could make the next git call run anything.
bool in_git_folder(const std::string& path) {
  // Only a whole "/.git" component counts: "/a/.git" and "/a/.git/hooks/x" match, while
  // "/a/.gitignore" and "/a/.github/x" do not because the next byte is not '/'. The search resumes
  // at pos + 1, so "/a/.gitx/.git" still matches on its second hit.
  for (size_t pos = path.find("/.git"); pos != std::string::npos; pos = path.find("/.git", pos + 1))
    if (pos + 5 == path.size() || path[pos + 5] == '/') return true;
  return false;
}

// The path after the grant check, or nullopt once `done` has the refusal.
std::optional<std::string> allowed(services& svc, std::string path, follow mode,
                                   std::string_view verb, done_fn& done) {
  // The refusal is sent here, so a caller that gets nullopt must return without calling done
  // again.
  if (auto ok = svc.grants.check(path, mode, verb); !ok) {
    done(ok.err());
    return std::nullopt;
  }
  return path;
}

// The .git test runs before the grant check, so a path inside .git is refused even within a
// granted folder.
std::optional<std::string> writable(services& svc, std::string path, follow mode,
                                    std::string_view verb, done_fn& done) {
  if (in_git_folder(path)) {
    done(error{"not_allowed", "Failed to " + std::string(verb) + " " + path +
                                  ": files inside a .git folder are changed only by git"});
    return std::nullopt;
  }
  return allowed(svc, std::move(path), mode, verb, done);
}

void app_info_method(const json&, services&, done_fn done) {
  done(json{{"name", app_info::name},
            {"version", app_info::version},
            {"identifier", app_info::identifier},
            {"platform", app_info::platform}});
}

void read_text_file(const json& params, services& svc, done_fn done) {
  param_reader p("fs.readTextFile", params);
  auto path = allowed(svc, p.path("path"), follow::all, "read", done);
  if (!path) return;
  // The text is moved into the reply rather than copied.
  finish(done, fs_ops::read_text_file(*path), [](std::string& s) { return std::move(s); });
}

// Names are moved out, so each entry is consumed by the conversion.
json entry_json(fs_ops::dir_entry& e) {
  return {{"name", std::move(e.name)},
          {"isDirectory", e.is_directory},
          {"isFile", e.is_file},
          {"isSymlink", e.is_symlink}};
}

// Many text files in one request, so that opening a vault is not one bridge round trip per
// note. Each file gets its text or its own error, in the order asked; only bad params fail the
// whole request. The reply is written as text directly: a batch holds megabytes of notes.
constexpr size_t k_max_files_per_read = 1000;

using reply_bytes = json::binary_t::container_type;

void append_text(reply_bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// The fallback dump passes ensure_ascii true, which keeps the reply plain ASCII as json_text_reply
// expects.
void append_json(reply_bytes& out, const std::string& text) {
  // Paths arrive from the page as UTF-8; should one not be, nlohmann::json replaces the bytes.
  if (!append_json_string(out, text))
    append_text(out, json(text).dump(-1, ' ', true, json::error_handler_t::replace));
}

// One grant check covers the whole list, and its results are indexed alongside paths.
void read_text_files(const json& params, services& svc, done_fn done) {
  param_reader p("fs.readTextFiles", params);
  auto paths = p.path_list("paths");
  // fail throws, so a batch over the limit is rejected before any file is read.
  if (paths.size() > k_max_files_per_read) p.fail("paths", "must hold at most 1000 paths");
  auto granted = svc.grants.check_files(paths, "read");
  std::vector<result<std::string>> texts;
  texts.reserve(paths.size());
  // The estimate starts at 2 for the brackets, then adds each path, text or error message, plus 32
  // for keys and punctuation. For example, a 10-byte path with 100 bytes of text gives 2 + 10 +
  // 100 + 32 = 144, and reserve takes 144 + 9 = 153. The extra sixteenth leaves room for escapes.
  size_t size = 2;
  for (size_t i = 0; i < paths.size(); ++i) {
    // A refused path is never read; its grant error fills its slot so the order still matches
    // paths.
    texts.push_back(granted[i] ? fs_ops::read_text_file(paths[i])
                               : result<std::string>(granted[i].err()));
    size += paths[i].size() +
            (texts.back() ? texts.back()->size() : texts.back().err().message.size()) + 32;
  }
  // Grown once, not doubled through the batch: copies of megabytes into fresh pages add up.
  reply_bytes reply;
  reply.reserve(size + size / 16);
  reply.push_back('[');
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) reply.push_back(',');
    // Keys in the order a json object writes them.
    if (auto& text = texts[i]) {
      append_text(reply, "{\"path\":");
      append_json(reply, paths[i]);
      append_text(reply, ",\"text\":");
      append_json(reply, *text);
      // Each note is released once it is copied, so the texts shrink while the reply grows.
      text->clear();
      text->shrink_to_fit();
    } else {
      // nlohmann::json sorts keys, so "error" comes before "path" here, while "path" comes before
      // "text" above.
      append_text(reply, "{\"error\":");
      append_json(reply, text.err().message);
      append_text(reply, ",\"path\":");
      append_json(reply, paths[i]);
    }
    reply.push_back('}');
  }
  reply.push_back(']');
  // The tagged binary value is what json_text_of later recognises by its subtype.
  done(json_text_reply(std::move(reply)));
}

void read_file(const json& params, services& svc, done_fn done) {
  param_reader p("fs.readFile", params);
  auto path = allowed(svc, p.path("path"), follow::all, "read", done);
  if (!path) return;
  // File bytes travel as Base64 because a json string carries text.
  finish(done, fs_ops::read_file(*path), [](std::string& s) { return base64_encode(s); });
}

void write_text_file(const json& params, services& svc, done_fn done) {
  param_reader p("fs.writeTextFile", params);
  std::string contents = p.string("contents");
  auto path = writable(svc, p.path("path"), follow::all, "write", done);
  if (!path) return;
  // contents was read before the grant check, so a missing contents fails as invalid params
  // instead of being masked by a refusal.
  finish(done, fs_ops::write_file(*path, contents));
}

void write_file(const json& params, services& svc, done_fn done) {
  param_reader p("fs.writeFile", params);
  std::string target = p.path("path");
  auto bytes = base64_decode(p.string("data"));
  // Base64 is checked before the grant check, so bad data is reported even for a path that would
  // be refused.
  if (!bytes) p.fail("data", "is not valid Base64");
  auto path = writable(svc, target, follow::all, "write", done);
  if (!path) return;
  finish(done, fs_ops::write_file(*path, *bytes));
}

void mkdir_method(const json& params, services& svc, done_fn done) {
  param_reader p("fs.mkdir", params);
  std::string target = p.path("path");
  // recursive is required: p.boolean throws when the key is absent.
  bool recursive = p.boolean("recursive");
  auto path = writable(svc, target, follow::all, "create directory", done);
  if (!path) return;
  finish(done, fs_ops::make_directory(*path, recursive));
}

void read_dir(const json& params, services& svc, done_fn done) {
  param_reader p("fs.readDir", params);
  auto path = allowed(svc, p.path("path"), follow::all, "read directory", done);
  if (!path) return;
  finish(done, fs_ops::read_directory(*path), [](std::vector<fs_ops::dir_entry>& entries) {
    json list = json::array();
    for (auto& e : entries) list.push_back(entry_json(e));
    return list;
  });
}

// The whole folder tree in one request: opening a vault would otherwise be one round trip per
// folder. A folder that cannot be read carries its error; the others are still listed.
void read_tree(const json& params, services& svc, done_fn done) {
  param_reader p("fs.readTree", params);
  std::string path = p.path("path");
  // Only the refusal matters here; the checked path and the unchanged path are the same string.
  if (!allowed(svc, path, follow::all, "read directory", done)) return;
  fs_ops::tree_options options;
  options.skip_names = p.string_list("skipNames");
  options.skip_dot_folders = p.boolean("skipDotFolders");
  auto depth = p.integer("maxDepth");
  // The 0 to 1000 check keeps the cast to int exact.
  if (depth < 0 || depth > 1000) p.fail("maxDepth", "must be between 0 and 1000");
  options.max_depth = static_cast<int>(depth);
  finish(done, fs_ops::read_tree(path, options), [](std::vector<fs_ops::tree_folder>& folders) {
    json list = json::array();
    for (auto& folder : folders) {
      // A folder with an error gets only "path" and "error", with no "entries" key.
      if (!folder.error.empty()) {
        list.push_back({{"path", std::move(folder.path)}, {"error", std::move(folder.error)}});
        continue;
      }
      json entries = json::array();
      for (auto& e : folder.entries) entries.push_back(entry_json(e));
      list.push_back({{"path", std::move(folder.path)}, {"entries", std::move(entries)}});
    }
    return list;
  });
}

void process_cancel(const json& params, services& svc, done_fn done) {
  param_reader p("process.cancel", params);
  // The reply is null whether or not the runId matched a running process.
  svc.processes.cancel(p.string("runId"));
  done(json(nullptr));
}

// Both ends must be writable, and a refused from is answered before to is checked. replace needs
// the contains test because p.boolean throws on a missing key, so an absent key means false.
void rename_method(const json& params, services& svc, done_fn done) {
  param_reader p("fs.rename", params);
  std::string from = p.path("from");
  std::string to = p.path("to");
  // Replacing is asked for explicitly; by default an existing target is kept.
  bool replace = params.contains("replace") && p.boolean("replace");
  if (!writable(svc, from, follow::except_last, "rename", done)) return;
  if (!writable(svc, to, follow::except_last, "rename", done)) return;
  finish(done, fs_ops::rename_path(from, to, replace));
}

void remove_method(const json& params, services& svc, done_fn done) {
  param_reader p("fs.remove", params);
  std::string target = p.path("path");
  bool recursive = p.boolean("recursive");
  // recursive is required here too, with no default.
  auto path = writable(svc, target, follow::except_last, "remove", done);
  if (!path) return;
  finish(done, fs_ops::remove_path(*path, recursive));
}

void exists_method(const json& params, services& svc, done_fn done) {
  param_reader p("fs.exists", params);
  auto path = allowed(svc, p.path("path"), follow::all, "check", done);
  if (!path) return;
  // exists returns a plain bool, not a result, so finish is not needed.
  done(json(fs_ops::exists(*path)));
}

void stat_method(const json& params, services& svc, done_fn done) {
  param_reader p("fs.stat", params);
  auto path = allowed(svc, p.path("path"), follow::all, "stat", done);
  if (!path) return;
  // A time the file system does not report becomes json null, so the key is always present.
  finish(done, fs_ops::stat_path(*path), [](fs_ops::file_status& s) {
    auto optional_ms = [](const std::optional<std::int64_t>& ms) {
      return ms ? json(*ms) : json(nullptr);
    };
    return json{{"size", s.size},
                {"birthtimeMs", optional_ms(s.birthtime_ms)},
                {"mtimeMs", optional_ms(s.mtime_ms)},
                {"isDirectory", s.is_directory},
                {"isFile", s.is_file}};
  });
}

// The source needs only a read grant while the target goes through writable, so copying out of a
// .git folder is allowed but copying into one is refused.
void copy_file(const json& params, services& svc, done_fn done) {
  param_reader p("fs.copyFile", params);
  std::string from = p.path("from");
  std::string to = p.path("to");
  if (!allowed(svc, from, follow::all, "copy", done)) return;
  if (!writable(svc, to, follow::all, "copy", done)) return;
  finish(done, fs_ops::copy_file(from, to));
}

void watch_method(const json& params, services& svc, done_fn done) {
  param_reader p("fs.watch", params);
  std::string path = p.path("path");
  bool recursive = p.boolean("recursive");
  std::int64_t delay = p.integer("delayMs");
  // The delay is bounded to 0 to 60000 ms before the grant check, which keeps the int cast exact.
  if (delay < 0 || delay > 60000) p.fail("delayMs", "must be between 0 and 60000");
  if (!allowed(svc, path, follow::all, "watch", done)) return;
  // The returned id is what fs.unwatch takes as watchId.
  finish(done, svc.watches.watch(path, recursive, static_cast<int>(delay)),
         [](std::int64_t id) { return id; });
}

void unwatch_method(const json& params, services& svc, done_fn done) {
  param_reader p("fs.unwatch", params);
  // Unwatching takes only an id and has no grant check.
  finish(done, svc.watches.unwatch(p.integer("watchId")));
}

void dialog_open(const json& params, services& svc, done_fn done) {
  param_reader p("dialog.open", params);
  bool directory = p.boolean("directory");
  bool multiple = p.boolean("multiple");
  std::string title = p.string("title");
  // Every param is read first, so a missing or mistyped one fails as invalid params before this
  // rejection. Only directory true with multiple false is accepted.
  if (!directory || multiple) {
    done(error{"unsupported", "dialog.open supports picking a single folder only"});
    return;
  }
  // The folder the user chose is one the pages may reach from now on.
  svc.host.pick_folder(title, [done, grants = &svc.grants](std::optional<std::string> path) {
    // The grant is recorded before done runs, so the page can use the folder as soon as it sees
    // the answer. The callback holds a pointer to svc.grants, which must outlive the picker.
    if (path) grants->grant(*path);
    done(path ? json(*path) : json(nullptr));
  });
}

// Larger generated files than this are not an export of one note.
constexpr size_t k_max_saved_bytes = 256u * 1024u * 1024u;

// The page hands over the bytes; only the user, through the dialog, picks where they go.
void dialog_save_file(const json& params, services& svc, done_fn done) {
  param_reader p("dialog.saveFile", params);
  std::string name = sanitize_file_name(p.string("fileName"));
  const std::string& encoded = p.string("data");
  // The size is checked from the encoded length before decoding: every 4 Base64 characters decode
  // to at most 3 bytes, so 400 characters count as 300 bytes. Padding is ignored, which makes the
  // estimate slightly high.
  if (encoded.size() / 4 * 3 > k_max_saved_bytes) p.fail("data", "is larger than 256 MB");
  auto bytes = base64_decode(encoded);
  if (!bytes) p.fail("data", "is not valid Base64");
  // The decoded bytes are moved into the callback, which owns them until the user picks a path.
  svc.host.pick_save_path(
      name, [done, bytes = std::move(*bytes)](result<std::optional<std::string>> chosen) mutable {
        if (!chosen) return done(chosen.err());
        // A cancelled dialog replies null and writes nothing.
        if (!*chosen) return done(json(nullptr));
        const std::string path = **chosen;
        if (auto written = write_saved_file(path, bytes); !written) return done(written.err());
        done(json(path));
      });
}

void process_run(const json& params, services& svc, done_fn done) {
  param_reader p("process.run", params);
  std::string program = p.string("program");
  // A program off the list is answered before any other param is read.
  if (!program_allowed(program)) {
    done(error{"not_allowed", "Program not allowed: " + program});
    return;
  }
  auto args = p.string_list("args");
  for (const auto& arg : args)
    if (arg.find('\0') != std::string::npos) p.fail("args", "must not contain NUL characters");
  std::string cwd = p.path("cwd");
  run_options options;
  // git_time_limit sets the default from the args, and a valid timeoutMs (1 ms to one hour)
  // replaces it.
  options.timeout = git_time_limit(args);
  if (params.contains("timeoutMs")) {
    auto ms = p.integer("timeoutMs");
    if (ms < 1 || ms > 3600000) p.fail("timeoutMs", "must be between 1 and 3600000");
    options.timeout = std::chrono::milliseconds(ms);
  }
  if (params.contains("runId")) options.run_id = p.string("runId");
  options.env = git_environment();
  // The git args are checked before cwd's grant, and each check answers done itself when it
  // refuses.
  if (auto checked = check_git_args(args); !checked) return done(checked.err());
  if (!allowed(svc, cwd, follow::all, "run git in", done)) return;
  finish(done, svc.processes.run(program, args, cwd, options), [](process_output& out) {
    return json{{"code", out.code}, {"stdout", std::move(out.out)}, {"stderr", std::move(out.err)}};
  });
}

void event_emit(const json& params, services& svc, done_fn done) {
  param_reader p("event.emit", params);
  std::string event = p.string("event");
  if (event.empty()) p.fail("event", "must not be empty");
  // payload is optional: p.value gives json null when it is absent.
  svc.host.page_event(event, p.value("payload"));
  done(json(nullptr));
}

std::string secret_name(const param_reader& p) {
  std::string name = p.string("name");
  // The message names the method through p, so the caller's method name appears in the error.
  if (name.empty()) p.fail("name", "must not be empty");
  return name;
}

void secrets_set(const json& params, services& svc, done_fn done) {
  param_reader p("secrets.set", params);
  std::string name = secret_name(p);
  // The lambda is mutable because finish takes done by non-const reference.
  svc.host.secret_set(name, p.string("value"), [done](result<void> r) mutable { finish(done, r); });
}

void secrets_get(const json& params, services& svc, done_fn done) {
  param_reader p("secrets.get", params);
  // A missing secret replies null rather than an error.
  svc.host.secret_get(secret_name(p), [done](result<std::optional<std::string>> r) mutable {
    finish(done, std::move(r),
           [](std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); });
  });
}

void secrets_delete(const json& params, services& svc, done_fn done) {
  param_reader p("secrets.delete", params);
  svc.host.secret_delete(secret_name(p), [done](result<void> r) mutable { finish(done, r); });
}

// The token comes back as the call's answer; the page stores it like any other sign-in.
void signin_start(const json& params, services& svc, done_fn done) {
  param_reader p("signin.start", params);
  std::string service_url = p.string("serviceUrl");
  platform& host = svc.host;
  svc.signin.begin(
      service_url, [&host](const std::string& address) { return host.open_in_browser(address); },
      [done](result<std::optional<std::string>> outcome) mutable {
        if (!outcome) return done(outcome.err());
        done(*outcome ? json{{"token", **outcome}} : json(nullptr));
      });
}

void signin_cancel(const json&, services& svc, done_fn done) {
  // The reply is null whatever state the sign-in was in.
  svc.signin.cancel();
  done(json(nullptr));
}

// File-system methods share the ordered fs_queue, so they complete in the order they arrive.
// process.run, updater.check and updater.downloadAndInstall each get a thread of their own. The
// rest run on a UI turn. find_method returns the first match, so a duplicated name would hide the
// later entry.
constexpr method_spec k_methods[] = {
    {"app.info", run_on::ui, app_info_method},
    {"fs.readTextFile", run_on::fs_queue, read_text_file},
    {"fs.readTextFiles", run_on::fs_queue, read_text_files},
    {"fs.readFile", run_on::fs_queue, read_file},
    {"fs.writeTextFile", run_on::fs_queue, write_text_file},
    {"fs.writeFile", run_on::fs_queue, write_file},
    {"fs.mkdir", run_on::fs_queue, mkdir_method},
    {"fs.readDir", run_on::fs_queue, read_dir},
    {"fs.readTree", run_on::fs_queue, read_tree},
    {"fs.rename", run_on::fs_queue, rename_method},
    {"fs.remove", run_on::fs_queue, remove_method},
    {"fs.exists", run_on::fs_queue, exists_method},
    {"fs.stat", run_on::fs_queue, stat_method},
    {"fs.copyFile", run_on::fs_queue, copy_file},
    {"fs.watch", run_on::fs_queue, watch_method},
    {"fs.unwatch", run_on::fs_queue, unwatch_method},
    {"dialog.open", run_on::ui, dialog_open},
    {"dialog.saveFile", run_on::ui, dialog_save_file},
    {"process.run", run_on::own_thread, process_run},
    {"process.cancel", run_on::ui, process_cancel},
    {"event.emit", run_on::ui, event_emit},
    {"secrets.set", run_on::ui, secrets_set},
    {"secrets.get", run_on::ui, secrets_get},
    {"secrets.delete", run_on::ui, secrets_delete},
    {"signin.start", run_on::ui, signin_start},
    {"signin.cancel", run_on::ui, signin_cancel},
    {"updater.check", run_on::own_thread, updater::check_method},
    {"updater.downloadAndInstall", run_on::own_thread, updater::install_method},
    {"updater.relaunch", run_on::ui, updater::relaunch_method},
};

}  // namespace

json json_text_reply(std::vector<std::uint8_t> text) {
  // The subtype marks the bytes as finished reply text, not file data.
  return json::binary(std::move(text), k_json_text_subtype);
}

const std::vector<std::uint8_t>* json_text_of(const json& value) {
  if (!value.is_binary()) return nullptr;
  const auto& bytes = value.get_binary();
  // Binary values without this subtype, such as ones with no subtype, give nullptr. The pointer
  // refers into value and is valid only while value lives.
  return bytes.has_subtype() && bytes.subtype() == k_json_text_subtype ? &bytes : nullptr;
}

// A linear scan over k_methods; an unknown name gives nullptr.
const method_spec* find_method(std::string_view name) {
  for (const auto& m : k_methods)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace scrivlo::core
