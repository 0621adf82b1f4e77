/*
 * Drives the request dispatcher end to end with JSON text, as the page would send it, against a
 * fake platform and a temporary folder. The fixture grants that folder, numbers each request and
 * pumps the fake UI loop until the reply arrives, because replies come back later through a
 * callback rather than from dispatch itself. Tests cover malformed requests and their error codes,
 * file operations and the order they run in, batch reads and tree listing, the git-only process
 * runner, and the picker, keyring, event and watch calls that go through the platform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/dispatcher.h"
#include "core/text_codec.h"
#include "test_support.h"

namespace scrivlo::core {
namespace {

using nlohmann::json;

class dispatcher_test : public ::testing::Test {
 protected:
  // The temporary folder is granted to the dispatcher at construction, before any test sends a
  // request.
  dispatcher_test() { bridge.grant(dir.path(), false); }

  // Sends raw request text and pumps the fake UI loop until the one reply arrives.
  json send(std::string_view text) {
    std::vector<std::string> replies;
    // dispatch does not hand back the reply; it arrives through the callback while the fake loop
    // is pumped.
    bridge.dispatch(text, [&](std::string reply) { replies.push_back(std::move(reply)); });
    EXPECT_TRUE(host.pump_until([&] { return !replies.empty(); })) << "no reply to " << text;
    // If pumping gives up, the failure is already recorded and a null json is returned so later
    // checks fail instead of parsing nothing.
    if (replies.empty()) return json();
    // Each request must produce exactly one reply.
    EXPECT_EQ(replies.size(), 1u);
    return json::parse(replies.front());
  }

  json call(const std::string& method, json params) {
    // The counter is incremented first, so the first request carries id 1, and the reply must echo
    // that id.
    json reply =
        send(json{{"id", ++m_id}, {"method", method}, {"params", std::move(params)}}.dump());
    EXPECT_EQ(reply["id"], m_id);
    return reply;
  }

  json ok(const std::string& method, json params) {
    json reply = call(method, std::move(params));
    EXPECT_TRUE(reply.contains("ok")) << method << ": " << reply.dump();
    // value() yields null when "ok" is absent, so a failed call gives null after the failure above
    // is recorded.
    return reply.value("ok", json());
  }

  std::string error_message(const std::string& method, json params) {
    json reply = call(method, std::move(params));
    EXPECT_TRUE(reply.contains("error")) << method << ": " << reply.dump();
    // An empty string stands in when there is no error, so the caller's comparison fails cleanly
    // rather than throwing.
    return reply.contains("error") ? reply["error"]["message"].get<std::string>() : "";
  }

  test::temp_dir dir;
  test::fake_platform host;
  // Declared after host so the platform exists before the dispatcher that holds it and is
  // destroyed after it.
  dispatcher bridge{host};

 private:
  // Last id sent; call() increments it for each request.
  int m_id = 0;
};

TEST_F(dispatcher_test, answers_malformed_requests_with_an_error) {
  struct bad_case {
    const char* request;
    json id;
    const char* code;
    const char* message;
  };
  // The reply id is null while the request cannot be read far enough to find a valid id; once an
  // id is readable it is echoed back even for later errors. Checks run in order: JSON object, id,
  // method, known method, params object, then each field.
  const bad_case cases[] = {
      {"not json", nullptr, "bad_request",
       "Malformed request: expected a JSON object {id, method, params}"},
      {"[1,2]", nullptr, "bad_request",
       "Malformed request: expected a JSON object {id, method, params}"},
      {R"({"method":"app.info"})", nullptr, "bad_request",
       "Malformed request: \"id\" must be a number or a string"},
      {R"({"id":{},"method":"app.info"})", nullptr, "bad_request",
       "Malformed request: \"id\" must be a number or a string"},
      {R"({"id":7})", 7, "bad_request", "Malformed request: \"method\" must be a string"},
      {R"({"id":"a","method":"fs.format","params":{}})", "a", "unknown_method",
       "Unknown method: fs.format"},
      {R"({"id":8,"method":"app.info","params":[]})", 8, "invalid_params",
       "Invalid params for app.info: params must be an object"},
      {R"({"id":9,"method":"fs.readTextFile","params":{}})", 9, "invalid_params",
       "Invalid params for fs.readTextFile: \"path\" is missing (expected an absolute path)"},
      {R"({"id":10,"method":"fs.readTextFile","params":{"path":5}})", 10, "invalid_params",
       "Invalid params for fs.readTextFile: \"path\" must be a string"},
      {R"({"id":11,"method":"fs.readTextFile","params":{"path":"notes/a.md"}})", 11,
       "invalid_params", "Invalid params for fs.readTextFile: \"path\" must be an absolute path"},
      {R"({"id":12,"method":"fs.readTextFile","params":{"path":"/tmp/a\u0000.md"}})", 12,
       "invalid_params",
       "Invalid params for fs.readTextFile: \"path\" must not contain NUL characters"},
      {R"({"id":13,"method":"fs.mkdir","params":{"path":"/tmp/x","recursive":"yes"}})", 13,
       "invalid_params", "Invalid params for fs.mkdir: \"recursive\" must be a boolean"},
      {R"({"id":14,"method":"fs.writeFile","params":{"path":"/tmp/x","data":"@@@"}})", 14,
       "invalid_params", "Invalid params for fs.writeFile: \"data\" is not valid Base64"},
      {R"({"id":15,"method":"process.run","params":{"program":"git","args":"status","cwd":"/"}})",
       15, "invalid_params",
       "Invalid params for process.run: \"args\" must be an array of strings"},
      {R"({"id":16,"method":"fs.unwatch","params":{"watchId":1.5}})", 16, "invalid_params",
       "Invalid params for fs.unwatch: \"watchId\" must be an integer"},
      {R"({"id":17,"method":"fs.readTextFiles","params":{"paths":"/tmp/a.md"}})", 17,
       "invalid_params",
       "Invalid params for fs.readTextFiles: \"paths\" must be an array of absolute paths"},
      {R"({"id":18,"method":"fs.readTextFiles","params":{"paths":["/tmp/a.md","b.md"]}})", 18,
       "invalid_params", "Invalid params for fs.readTextFiles: \"paths\" must be an absolute path"},
  };
  for (const auto& c : cases) {
    // send pumps until the error reply arrives, just as it does for a successful call.
    json reply = send(c.request);
    EXPECT_EQ(reply["id"], c.id) << c.request;
    EXPECT_FALSE(reply.contains("ok")) << c.request;
    EXPECT_EQ(reply["error"]["code"], c.code) << c.request;
    EXPECT_EQ(reply["error"]["message"], c.message) << c.request;
  }
}

TEST_F(dispatcher_test, app_info_names_the_application) {
  json expected = {{"name", "Scrivlo"},
                   {"version", "0.0.186"},
                   {"identifier", "com.scrivlo.desktop"},
                   {"platform", "linux"}};
  EXPECT_EQ(ok("app.info", json::object()), expected);
  // Omitted params are treated like an empty object.
  EXPECT_EQ(send(R"({"id":1,"method":"app.info"})")["ok"], expected);  // params may be omitted
}

TEST_F(dispatcher_test, file_operations_round_trip) {
  const std::string vault = dir / "vault";
  // Operations that return nothing reply with "ok": null.
  EXPECT_EQ(ok("fs.mkdir", {{"path", vault + "/.scrivlo"}, {"recursive", true}}), nullptr);
  EXPECT_EQ(ok("fs.writeTextFile",
               {{"path", vault + "/.scrivlo/vault.json"}, {"contents", "{\"id\":\"v1\"}"}}),
            nullptr);
  EXPECT_EQ(ok("fs.readTextFile", {{"path", vault + "/.scrivlo/vault.json"}}), "{\"id\":\"v1\"}");

  // The length argument keeps the bytes after the embedded NUL, giving a 7-byte binary payload.
  std::string bytes("\x89PNG\0\xff\x01", 7);
  EXPECT_EQ(ok("fs.writeFile", {{"path", vault + "/img.png"}, {"data", base64_encode(bytes)}}),
            nullptr);
  // Binary contents travel as Base64 both ways, so the read matches the encoded bytes written.
  EXPECT_EQ(ok("fs.readFile", {{"path", vault + "/img.png"}}), base64_encode(bytes));
  EXPECT_EQ(ok("fs.copyFile", {{"from", vault + "/img.png"}, {"to", vault + "/copy.png"}}),
            nullptr);
  EXPECT_EQ(ok("fs.rename", {{"from", vault + "/copy.png"}, {"to", vault + "/moved.png"}}),
            nullptr);

  json entries = ok("fs.readDir", {{"path", vault}});
  // Entries come sorted by name, so ".scrivlo" sorts before lowercase names.
  EXPECT_EQ(entries, json::parse(R"([
    {"name":".scrivlo","isDirectory":true,"isFile":false,"isSymlink":false},
    {"name":"img.png","isDirectory":false,"isFile":true,"isSymlink":false},
    {"name":"moved.png","isDirectory":false,"isFile":true,"isSymlink":false}])"));

  json stat = ok("fs.stat", {{"path", vault + "/img.png"}});
  EXPECT_EQ(stat["size"], 7);
  EXPECT_TRUE(stat["mtimeMs"].is_number_integer());
  // birthtimeMs is null where the file system does not report a creation time.
  EXPECT_TRUE(stat["birthtimeMs"].is_null() || stat["birthtimeMs"].is_number_integer());
  EXPECT_EQ(stat["isFile"], true);
  EXPECT_EQ(stat["isDirectory"], false);

  EXPECT_EQ(ok("fs.exists", {{"path", vault + "/moved.png"}}), true);
  EXPECT_EQ(ok("fs.remove", {{"path", vault}, {"recursive", true}}), nullptr);
  EXPECT_EQ(ok("fs.exists", {{"path", vault}}), false);
  // The message carries the system's reason text after the path.
  EXPECT_EQ(error_message("fs.readTextFile", {{"path", vault + "/gone.md"}}),
            "Failed to read " + vault + "/gone.md: No such file or directory");
}

TEST_F(dispatcher_test, reads_many_text_files_in_one_call_each_with_its_own_outcome) {
  test::write_bytes(dir / "a.md", "# A\n\nCaf\xC3\xA9 \"quoted\"\n");
  // This byte sequence is not valid UTF-8, so reading it as text must fail.
  test::write_bytes(dir / "latin1.md", "caf\xE9\n");
  test::write_bytes(dir / "empty.md", "");
  // One bad path does not fail the call: each result holds either text or an error, in request
  // order, covering a missing file, invalid text, an empty file, a directory and a repeated path.
  json files = ok("fs.readTextFiles", {{"paths", {dir / "a.md", dir / "gone.md", dir / "latin1.md",
                                                  dir / "empty.md", dir.path(), dir / "a.md"}}});
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files[0], json({{"path", dir / "a.md"}, {"text", "# A\n\nCaf\u00e9 \"quoted\"\n"}}));
  EXPECT_EQ(files[1], json({{"path", dir / "gone.md"},
                            {"error", "Failed to read " + (dir / "gone.md") +
                                          ": No such file or directory"}}));
  EXPECT_EQ(files[2]["error"], "Failed to read " + (dir / "latin1.md") +
                                   ": the file is not valid UTF-8 text");
  EXPECT_EQ(files[3], json({{"path", dir / "empty.md"}, {"text", ""}}));
  EXPECT_TRUE(files[4].contains("error")) << files[4].dump();  // a directory
  // A repeated path is read again and gives the same result; duplicates are not merged.
  EXPECT_EQ(files[5], files[0]);
  // An empty list is valid and yields an empty array.
  EXPECT_EQ(ok("fs.readTextFiles", {{"paths", json::array()}}), json::array());

  // Replies are plain ASCII; other characters travel as \u escapes.
  std::string raw;
  json request = {{"id", 1}, {"method", "fs.readTextFiles"}, {"params", {{"paths", {dir / "a.md"}}}}};
  bridge.dispatch(request.dump(), [&](std::string reply) { raw = std::move(reply); });
  ASSERT_TRUE(host.pump_until([&] { return !raw.empty(); }));
  // Every byte of the raw reply must be below 0x80.
  EXPECT_TRUE(std::all_of(raw.begin(), raw.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      << raw;
  EXPECT_NE(raw.find("Caf\\u00e9"), std::string::npos) << raw;

  json too_many = json::array();
  // 1001 paths exceeds the 1000-path limit, which is refused as invalid params.
  for (int i = 0; i < 1001; ++i) too_many.push_back(dir / "a.md");
  EXPECT_EQ(error_message("fs.readTextFiles", {{"paths", too_many}}),
            "Invalid params for fs.readTextFiles: \"paths\" must hold at most 1000 paths");
}

TEST_F(dispatcher_test, lists_a_whole_tree_in_one_call) {
  const std::string vault = dir / "vault";
  std::filesystem::create_directories(vault + "/a/deep");
  std::filesystem::create_directories(vault + "/.git");
  std::filesystem::create_directories(vault + "/node_modules");
  test::write_bytes(vault + "/b.md", "b");
  test::write_bytes(vault + "/a/x.md", "x");
  test::write_bytes(vault + "/a/deep/y.md", "y");
  test::write_bytes(vault + "/node_modules/z.md", "z");
  // A link back to the vault itself, which a walk that followed links would never leave.
  std::filesystem::create_directory_symlink(vault, vault + "/loop");

  // Returns the folder paths relative to the vault, with "" for the vault itself, together with
  // the full tree reply.
  auto folders = [&](bool skip_dot, int depth) {
    json tree = ok("fs.readTree", {{"path", vault},
                                   {"skipNames", {"node_modules"}},
                                   {"skipDotFolders", skip_dot},
                                   {"maxDepth", depth}});
    std::vector<std::string> paths;
    for (const auto& folder : tree) paths.push_back(folder["path"]);
    return std::pair{paths, tree};
  };
  // Depth first, sub-folders in name order; the link that loops is listed, never descended.
  auto [paths, tree] = folders(true, 2);
  // With dot folders skipped and depth 2: the root, "a" at depth 1 and "a/deep" at depth 2;
  // ".git", "node_modules" and the link are not descended.
  EXPECT_EQ(paths, (std::vector<std::string>{"", "a", "a/deep"}));
  // Skipping only stops descent: the root's entries still list ".git" and "node_modules", and the
  // link is reported as a symlink, neither directory nor file.
  EXPECT_EQ(tree[0]["entries"],
            json::parse(R"([{"name":".git","isDirectory":true,"isFile":false,"isSymlink":false},
                            {"name":"a","isDirectory":true,"isFile":false,"isSymlink":false},
                            {"name":"b.md","isDirectory":false,"isFile":true,"isSymlink":false},
                            {"name":"loop","isDirectory":false,"isFile":false,"isSymlink":true},
                            {"name":"node_modules","isDirectory":true,"isFile":false,"isSymlink":false}])"));
  // Depth 1 without dot skipping gives the root and its direct subfolders ".git" and "a"; "a/deep"
  // sits at depth 2 and is left out.
  EXPECT_EQ(folders(false, 1).first, (std::vector<std::string>{"", ".git", "a"}));
  // Depth 0 lists only the root folder itself.
  EXPECT_EQ(folders(true, 0).first, (std::vector<std::string>{""}));

  EXPECT_EQ(error_message("fs.readTree", {{"path", vault + "/gone"},
                                          {"skipNames", json::array()},
                                          {"skipDotFolders", false},
                                          {"maxDepth", 4}}),
            "Failed to read directory " + vault + "/gone: No such file or directory");
  // maxDepth must lie between 0 and 1000, so -1 is refused before any reading.
  EXPECT_EQ(error_message("fs.readTree", {{"path", vault},
                                          {"skipNames", json::array()},
                                          {"skipDotFolders", false},
                                          {"maxDepth", -1}}),
            "Invalid params for fs.readTree: \"maxDepth\" must be between 0 and 1000");
}

TEST_F(dispatcher_test, file_operations_run_in_the_order_they_were_sent) {
  const std::string path = dir / "n.md";
  std::vector<json> replies;
  // All 40 requests are dispatched before any pumping, each write immediately followed by a read
  // of the same file.
  for (int i = 0; i < 20; ++i) {
    json write = {{"id", 2 * i},
                  {"method", "fs.writeTextFile"},
                  {"params", {{"path", path}, {"contents", "version " + std::to_string(i)}}}};
    json read = {{"id", 2 * i + 1}, {"method", "fs.readTextFile"}, {"params", {{"path", path}}}};
    for (const json& r : {write, read})
      bridge.dispatch(r.dump(), [&](std::string text) { replies.push_back(json::parse(text)); });
  }
  ASSERT_TRUE(host.pump_until([&] { return replies.size() == 40; }));
  for (const auto& reply : replies) {
    if (reply["id"].get<int>() % 2 == 1) {
      // Read id 2i+1 must see the write sent just before it: for id 7, 7 / 2 = 3, so the expected
      // text is "version 3". This only holds if file operations run in the order they were sent.
      EXPECT_EQ(reply["ok"], "version " + std::to_string(reply["id"].get<int>() / 2));
    }
  }
}

TEST_F(dispatcher_test, refuses_every_program_but_git) {
  // Only the exact name "git" is allowed; a full path, shell characters, other case or other
  // programs are each refused with not_allowed.
  for (const char* program : {"sh", "/usr/bin/git", "git; rm -rf /", "bash", "GIT", "env"}) {
    json reply =
        call("process.run", {{"program", program}, {"args", {"--version"}}, {"cwd", dir.path()}});
    EXPECT_EQ(reply["error"]["code"], "not_allowed") << program;
    EXPECT_EQ(reply["error"]["message"], std::string("Program not allowed: ") + program);
  }
}

TEST_F(dispatcher_test, runs_git_and_reports_failures_as_results) {
  // Runs the real git found on the test machine.
  json version =
      ok("process.run", {{"program", "git"}, {"args", {"--version"}}, {"cwd", dir.path()}});
  EXPECT_EQ(version["code"], 0);
  EXPECT_EQ(version["stdout"].get<std::string>().rfind("git version", 0), 0u);

  // A non-zero exit is still an "ok" result carrying the code and output; outside a repository git
  // log exits with 128.
  json failed = ok("process.run", {{"program", "git"}, {"args", {"log"}}, {"cwd", dir.path()}});
  EXPECT_EQ(failed["code"], 128);
  EXPECT_NE(failed["stderr"].get<std::string>().find("not a git repository"), std::string::npos);

  // A missing working directory, unlike a failing program, is reported as an error.
  EXPECT_EQ(error_message("process.run",
                          {{"program", "git"}, {"args", json::array()}, {"cwd", dir / "absent"}}),
            "Working directory does not exist: " + (dir / "absent"));
}

TEST_F(dispatcher_test, folder_picker_goes_through_the_platform) {
  // The fake picker answers with this folder and records each dialog title it was shown.
  host.picker_answer = "/home/me/Vault";
  EXPECT_EQ(ok("dialog.open",
               {{"directory", true}, {"multiple", false}, {"title", "Choose vault location"}}),
            "/home/me/Vault");
  EXPECT_EQ(host.picker_titles, std::vector<std::string>{"Choose vault location"});
  // No answer stands for a cancelled picker, which replies with null.
  host.picker_answer.reset();
  EXPECT_EQ(ok("dialog.open", {{"directory", true}, {"multiple", false}, {"title", "t"}}), nullptr);
  // Only picking a single folder is supported; any other combination is an error.
  EXPECT_EQ(
      error_message("dialog.open", {{"directory", false}, {"multiple", false}, {"title", "t"}}),
      "dialog.open supports picking a single folder only");
}

TEST_F(dispatcher_test, secrets_and_page_events_go_through_the_platform) {
  EXPECT_EQ(ok("secrets.set", {{"name", "github-token"}, {"value", "ghp_x"}}), nullptr);
  EXPECT_EQ(host.secrets["github-token"], "ghp_x");
  EXPECT_EQ(ok("secrets.get", {{"name", "github-token"}}), "ghp_x");
  EXPECT_EQ(ok("secrets.delete", {{"name", "github-token"}}), nullptr);
  EXPECT_EQ(ok("secrets.get", {{"name", "github-token"}}), nullptr);
  // With the fake keyring locked, secret calls fail with the platform's message.
  host.keyring_locked = true;
  EXPECT_EQ(error_message("secrets.get", {{"name", "github-token"}}), "The keyring is locked");
  // An empty name is refused by validation before the platform is asked.
  EXPECT_EQ(error_message("secrets.set", {{"name", ""}, {"value", "v"}}),
            "Invalid params for secrets.set: \"name\" must not be empty");

  // event.emit forwards the name and payload to the platform's page events unchanged.
  EXPECT_EQ(ok("event.emit", {{"event", "updater://progress"}, {"payload", {{"done", 3}}}}),
            nullptr);
  ASSERT_EQ(host.page_events.size(), 1u);
  EXPECT_EQ(host.page_events[0].name, "updater://progress");
  EXPECT_EQ(host.page_events[0].payload, json({{"done", 3}}));
}

TEST_F(dispatcher_test, watch_events_reach_the_page_as_fs_watch) {
  // A watch returns an integer id used later to stop it.
  json id = ok("fs.watch", {{"path", dir.path()}, {"recursive", true}, {"delayMs", 100}});
  ASSERT_TRUE(id.is_number_integer());
  test::write_bytes(dir / "note.md", "x");
  // Watch events arrive only as the loop is pumped, after the write is noticed.
  ASSERT_TRUE(host.pump_until([&] { return !host.emitted.empty(); }));
  EXPECT_EQ(host.emitted[0].name, "fs-watch");
  // The event names the watch id, the kind of change and the affected paths.
  EXPECT_EQ(host.emitted[0].payload,
            json({{"watchId", id}, {"kind", "create"}, {"paths", {dir / "note.md"}}}));
  EXPECT_EQ(ok("fs.unwatch", {{"watchId", id}}), nullptr);
  EXPECT_EQ(ok("fs.unwatch", {{"watchId", id}}), nullptr);  // stopping twice is harmless
}

TEST_F(dispatcher_test, output_that_is_not_utf8_still_makes_a_reply) {
  test::write_bytes(dir / "latin1.md", "caf\xE9\n");
  // Commits a file whose contents are not valid UTF-8, so git show prints those raw bytes.
  ASSERT_EQ(std::system(("cd '" + dir.path() +
                         "' && git init -q && git add latin1.md && git -c user.name=T "
                         "-c user.email=t@example.com commit -qm latin1")
                            .c_str()),
            0);
  json out = ok("process.run", {{"program", "git"},
                                {"args", {"show", "HEAD:latin1.md"}},
                                {"cwd", dir.path()}});
  EXPECT_EQ(out["code"], 0);
  // The invalid byte is replaced by U+FFFD so the output can still travel as JSON text.
  EXPECT_EQ(out["stdout"], "caf\uFFFD\n") << out.dump();
}

}  // namespace
}  // namespace scrivlo::core
