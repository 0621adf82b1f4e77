// A vault is whatever a shared repository or another program left in the folder: links that
// loop or lead out, pipes and devices named like notes, names that appear while the app looks
// away. Every case ends in a clear error or a skip, and the host keeps answering.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "core/dispatcher.h"
#include "test_support.h"

namespace scrivlo::core {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class hostile_vault_test : public ::testing::Test {
 protected:
  hostile_vault_test() {
    fs::create_directories(vault);
    fs::create_directories(outside);
    bridge.grant(vault, false);
  }

  json call(const std::string& method, json params) {
    std::vector<std::string> replies;
    bridge.dispatch(json{{"id", 1}, {"method", method}, {"params", std::move(params)}}.dump(),
                    [&](std::string reply) { replies.push_back(std::move(reply)); });
    EXPECT_TRUE(host.pump_until([&] { return !replies.empty(); }, std::chrono::seconds(5)))
        << method << " did not answer";
    return replies.empty() ? json() : json::parse(replies.front());
  }

  test::temp_dir dir;
  const std::string vault = dir / "vault";
  const std::string outside = dir / "outside";
  test::fake_platform host;
  dispatcher bridge{host};
};

struct hostile_case {
  const char* name;
  std::function<void(const std::string& vault, const std::string& outside)> setup;
  std::string method;
  std::function<json(const std::string& vault)> params;
  // Empty: the call succeeds and `check` looks at the reply.
  std::string error;
  std::function<void(const json& ok, const std::string& vault, const std::string& outside)>
      check;
};

json tree_params(const std::string& vault) {
  return {{"path", vault}, {"skipNames", json::array()}, {"skipDotFolders", false},
          {"maxDepth", 48}};
}

std::vector<std::string> tree_paths(const json& tree) {
  std::vector<std::string> paths;
  for (const auto& folder : tree) paths.push_back(folder["path"]);
  return paths;
}

TEST_F(hostile_vault_test, every_case_ends_in_an_error_or_a_skip_and_the_host_still_answers) {
  const hostile_case cases[] = {
      {"links that loop are listed as links and never walked",
       [](auto& v, auto&) {
         fs::create_directory_symlink(".", v + "/a");
         fs::create_directory_symlink(".", v + "/b");
         fs::create_directories(v + "/real");
       },
       "fs.readTree", tree_params, "",
       [](const json& tree, auto&, auto&) {
         EXPECT_EQ(tree_paths(tree), (std::vector<std::string>{"", "real"}));
         EXPECT_EQ(tree[0]["entries"][0],
                   json({{"name", "a"}, {"isDirectory", false}, {"isFile", false},
                         {"isSymlink", true}}));
       }},
      {"a link to the parent folder is not walked",
       [](auto& v, auto&) { fs::create_directory_symlink("..", v + "/up"); },
       "fs.readTree", tree_params, "",
       [](const json& tree, auto&, auto&) {
         EXPECT_EQ(tree_paths(tree), (std::vector<std::string>{""}));
       }},
      {"nothing is read through a link to the parent folder",
       [](auto& v, auto& o) {
         fs::create_directory_symlink("..", v + "/up");
         test::write_bytes(o + "/diary.md", "private");
       },
       "fs.readTextFile", [](auto& v) { return json{{"path", v + "/up/outside/diary.md"}}; },
       "outside the vault folder", nullptr},
      {"a pipe named like a note is refused without waiting for a writer",
       [](auto& v, auto&) { ASSERT_EQ(::mkfifo((v + "/pipe.md").c_str(), 0644), 0); },
       "fs.readTextFile", [](auto& v) { return json{{"path", v + "/pipe.md"}}; },
       "pipe.md: not a regular file", nullptr},
      {"a pipe in a batched read fails alone",
       [](auto& v, auto&) {
         ASSERT_EQ(::mkfifo((v + "/pipe.md").c_str(), 0644), 0);
         test::write_bytes(v + "/note.md", "hello");
       },
       "fs.readTextFiles",
       [](auto& v) { return json{{"paths", {v + "/pipe.md", v + "/note.md"}}}; }, "",
       [](const json& files, auto&, auto&) {
         EXPECT_NE(files[0]["error"].get<std::string>().find("not a regular file"),
                   std::string::npos);
         EXPECT_EQ(files[1]["text"], "hello");
       }},
      {"a link to /dev/zero is refused",
       [](auto& v, auto&) { fs::create_symlink("/dev/zero", v + "/zero.md"); },
       "fs.readFile", [](auto& v) { return json{{"path", v + "/zero.md"}}; },
       "it leads through a link to /dev/zero, outside the vault folder", nullptr},
      {"a file larger than any note is not read",
       [](auto& v, auto&) {
         test::write_bytes(v + "/huge.md", "");
         fs::resize_file(v + "/huge.md", (64u << 20) + 1);
       },
       "fs.readTextFile", [](auto& v) { return json{{"path", v + "/huge.md"}}; },
       "huge.md: the file is larger than 64 MB", nullptr},
      {"a note that links to a private file is not read",
       [](auto& v, auto& o) {
         test::write_bytes(o + "/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----");
         fs::create_symlink(o + "/id_ed25519", v + "/key.md");
       },
       "fs.readTextFiles", [](auto& v) { return json{{"paths", {v + "/key.md"}}}; }, "",
       [](const json& files, auto&, auto&) {
         EXPECT_FALSE(files[0].contains("text"));
         EXPECT_NE(files[0]["error"].get<std::string>().find("outside the vault folder"),
                   std::string::npos);
       }},
      {"a note that links out of the vault is not replaced",
       [](auto& v, auto& o) {
         test::write_bytes(o + "/outside.txt", "keep me");
         fs::create_symlink("../outside/outside.txt", v + "/link.md");
       },
       "fs.writeTextFile",
       [](auto& v) { return json{{"path", v + "/link.md"}, {"contents", "overwritten"}}; },
       "outside the vault folder",
       [](const json&, auto&, auto& o) { EXPECT_EQ(test::read_bytes(o + "/outside.txt"), "keep me"); }},
      {"metadata that links out of the vault is not replaced",
       [](auto& v, auto& o) {
         fs::create_directories(v + "/.scrivlo");
         test::write_bytes(o + "/thesis.docx", "years of work");
         fs::create_symlink("../../outside/thesis.docx", v + "/.scrivlo/folder-meta.json");
       },
       "fs.writeTextFile",
       [](auto& v) { return json{{"path", v + "/.scrivlo/folder-meta.json"}, {"contents", "{}"}}; },
       "outside the vault folder",
       [](const json&, auto&, auto& o) {
         EXPECT_EQ(test::read_bytes(o + "/thesis.docx"), "years of work");
       }},
      {"removing a link that leads out removes the link only",
       [](auto& v, auto& o) {
         test::write_bytes(o + "/outside.txt", "keep me");
         fs::create_symlink("../outside/outside.txt", v + "/link.md");
       },
       "fs.remove", [](auto& v) { return json{{"path", v + "/link.md"}, {"recursive", false}}; },
       "",
       [](const json&, auto& v, auto& o) {
         EXPECT_FALSE(fs::is_symlink(v + "/link.md"));
         EXPECT_EQ(test::read_bytes(o + "/outside.txt"), "keep me");
       }},
      {"a rename onto an existing file keeps that file",
       [](auto& v, auto&) {
         test::write_bytes(v + "/a.md", "a");
         test::write_bytes(v + "/b.md", "b, written by a pull");
       },
       "fs.rename", [](auto& v) { return json{{"from", v + "/a.md"}, {"to", v + "/b.md"}}; },
       "b.md already exists",
       [](const json&, auto& v, auto&) {
         EXPECT_EQ(test::read_bytes(v + "/a.md"), "a");
         EXPECT_EQ(test::read_bytes(v + "/b.md"), "b, written by a pull");
       }},
      {"a rename onto an existing folder keeps that folder",
       [](auto& v, auto&) {
         fs::create_directories(v + "/old");
         fs::create_directories(v + "/new");
       },
       "fs.rename", [](auto& v) { return json{{"from", v + "/old"}, {"to", v + "/new"}}; },
       "new already exists", nullptr},
      {"a rename may replace when asked to",
       [](auto& v, auto&) {
         test::write_bytes(v + "/a.md", "a");
         test::write_bytes(v + "/b.md", "b");
       },
       "fs.rename",
       [](auto& v) { return json{{"from", v + "/a.md"}, {"to", v + "/b.md"}, {"replace", true}}; },
       "", [](const json&, auto& v, auto&) { EXPECT_EQ(test::read_bytes(v + "/b.md"), "a"); }},
      {"the repository's own files are left to git",
       [](auto& v, auto&) { fs::create_directories(v + "/.git/hooks"); },
       "fs.writeTextFile",
       [](auto& v) {
         return json{{"path", v + "/.git/hooks/post-commit"}, {"contents", "#!/bin/sh\n"}};
       },
       "files inside a .git folder are changed only by git", nullptr},
      {"a folder never opened is out of reach",
       [](auto&, auto& o) { test::write_bytes(o + "/other.md", "other"); },
       "fs.readTextFile",
       [](auto& v) { return json{{"path", v + "/../outside/other.md"}}; },
       "it is not inside a vault folder opened in Scrivlo", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(vault);
    fs::remove_all(outside);
    fs::create_directories(vault);
    fs::create_directories(outside);
    c.setup(vault, outside);
    json reply = call(c.method, c.params(vault));
    if (c.error.empty()) {
      ASSERT_TRUE(reply.contains("ok")) << reply.dump();
    } else {
      ASSERT_TRUE(reply.contains("error")) << reply.dump();
      EXPECT_NE(reply["error"]["message"].get<std::string>().find(c.error), std::string::npos)
          << reply.dump();
    }
    if (c.check) c.check(reply.value("ok", json()), vault, outside);
    // The file queue is free: an ordinary save still goes through.
    json save = call("fs.writeTextFile", {{"path", vault + "/after.md"}, {"contents", "fine"}});
    EXPECT_TRUE(save.contains("ok")) << save.dump();
  }
}

TEST_F(hostile_vault_test, a_batched_read_judges_each_path_as_a_read_of_it_alone_would) {
  fs::create_directories(vault + "/notes/deep");
  test::write_bytes(vault + "/notes/a.md", "a");
  test::write_bytes(vault + "/notes/deep/b.md", "b");
  test::write_bytes(outside + "/diary.md", "private");
  fs::create_symlink("a.md", vault + "/notes/alias.md");
  fs::create_symlink(outside + "/diary.md", vault + "/notes/diary.md");
  fs::create_directory_symlink("deep", vault + "/notes/shortcut");
  fs::create_directory_symlink(outside, vault + "/notes/away");
  fs::create_directory_symlink("..", vault + "/up");
  // Neighbours share a folder: one that is a link must not pass on what its folder was judged.
  const std::vector<std::string> paths = {
      vault + "/notes/a.md",
      vault + "/notes/alias.md",
      vault + "/notes/diary.md",
      vault + "/notes/missing.md",
      vault + "/notes/shortcut/b.md",
      vault + "/notes/away/diary.md",
      vault + "/up/outside/diary.md",
      vault + "/notes/../../outside/diary.md",
      vault + "/notes/./deep/../a.md",
      vault + "/notes/deep/b.md",
  };
  json files = call("fs.readTextFiles", {{"paths", paths}});
  ASSERT_TRUE(files.contains("ok")) << files.dump();
  ASSERT_EQ(files["ok"].size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    json alone = call("fs.readTextFile", {{"path", paths[i]}});
    const json& batched = files["ok"][i];
    EXPECT_EQ(batched["path"], paths[i]);
    if (alone.contains("ok")) {
      EXPECT_EQ(batched.value("text", json()), alone["ok"]);
    } else {
      EXPECT_FALSE(batched.contains("text"));
      EXPECT_EQ(batched.value("error", json()), alone["error"]["message"]);
    }
  }
  // What a single read gives, so the comparison above covers both outcomes.
  EXPECT_EQ(files["ok"][1]["text"], "a");
  EXPECT_EQ(files["ok"][4]["text"], "b");
  for (size_t refused : {2, 5, 6, 7})
    EXPECT_TRUE(files["ok"][refused].contains("error")) << refused;
}

}  // namespace
}  // namespace scrivlo::core
