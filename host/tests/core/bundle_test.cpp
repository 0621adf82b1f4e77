/*
 * Checks the compiled page bundle against the fixture folder it was built from, then drives the
 * bundle generator as a child process. The bundle tests share one bundle from fixture_bundle() and
 * compare its paths, decompressed bytes, route fallbacks and media types with the files on disk; a
 * tampered entry must produce an error rather than bytes. The generator tests run
 * SCRIVLO_BUNDLE_GEN through a shell with stderr folded into the captured text, then check its
 * exit status, its messages and that a corrupted cache does not change the output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/bundle.h"
#include "test_support.h"

namespace scrivlo::core {
// Declared here and defined elsewhere; the tests only read through this reference, and copy an
// entry before altering it.
const bundle& fixture_bundle();

namespace {

namespace fs = std::filesystem;

TEST(bundle, holds_every_file_of_the_folder_byte_for_byte) {
  const bundle& pages = fixture_bundle();
  std::vector<std::string> on_disk;
  // Each regular file becomes a key with a leading slash, for example assets/main.js under the
  // fixture root becomes "/assets/main.js", the same form that paths() and find() use.
  for (const auto& e : fs::recursive_directory_iterator(SCRIVLO_FIXTURE_SITE))
    if (e.is_regular_file())
      on_disk.push_back(fs::path("/")
                            .append(fs::relative(e.path(), SCRIVLO_FIXTURE_SITE).generic_string())
                            .generic_string());
  // Directory iteration order is unspecified, so the list is sorted; the equality check below
  // therefore also requires paths() to come back in sorted order.
  std::sort(on_disk.begin(), on_disk.end());

  auto paths = pages.paths();
  ASSERT_EQ(std::vector<std::string>(paths.begin(), paths.end()), on_disk);
  for (const auto& path : on_disk) {
    const bundle_entry* entry = pages.find(path);
    ASSERT_NE(entry, nullptr) << path;
    // Every file is decompressed and compared in full, so a wrong length or a single changed byte
    // fails the test for that path.
    auto bytes = pages.decompress(*entry);
    ASSERT_TRUE(bytes) << path;
    EXPECT_EQ(*bytes, test::read_bytes(std::string(SCRIVLO_FIXTURE_SITE) + path)) << path;
  }
}

TEST(bundle, stores_text_compressed) {
  const bundle& pages = fixture_bundle();
  const bundle_entry* script = pages.find("/assets/main.js");
  ASSERT_NE(script, nullptr);
  // Requires better than ten-to-one compression: a 50000-byte script must be stored in fewer than
  // 5000 bytes.
  EXPECT_LT(script->compressed_size * 10, script->size);
  // Only files are entries, so a folder name finds nothing, just like a path that does not exist.
  EXPECT_EQ(pages.find("/assets"), nullptr);
  EXPECT_EQ(pages.find("/missing.html"), nullptr);
}

TEST(bundle, routes_with_fallbacks_and_media_types) {
  const bundle& pages = fixture_bundle();
  // route drops the query string and tries the path with ".html" appended, so "/editor?x=1"
  // resolves to "/editor.html".
  auto editor = pages.route("/editor?x=1");
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->path, "/editor.html");
  EXPECT_EQ(editor->media_type, "text/html; charset=utf-8");
  EXPECT_EQ(pages.route("/settings/ai")->path, "/settings/ai.html");
  // A path with no matching page falls back to "/index.html" instead of failing.
  EXPECT_EQ(pages.route("/no/such/page")->path, "/index.html");
  EXPECT_EQ(pages.route("/logo.png")->media_type, "image/png");
}

TEST(bundle, reports_a_damaged_stream_instead_of_garbage) {
  const bundle& pages = fixture_bundle();
  bundle_entry broken = *pages.find("/assets/main.js");
  broken.size += 1;  // the stream no longer yields the promised length
  // Decompression must notice that the stream ends short of the promised size and fail with a
  // message naming the path.
  auto bytes = pages.decompress(broken);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.err().message, "Bundle file is damaged: /assets/main.js");
}

std::string run_generator(const std::string& args, int& status) {
  // Folding stderr into stdout lets tests search the generator's error messages in the returned
  // text; pclose gives the raw wait status, so callers only compare it with zero.
  std::string command = std::string(SCRIVLO_BUNDLE_GEN) + " " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  status = ::pclose(pipe);
  return out;
}

TEST(bundle_generator, refuses_a_folder_that_is_missing_or_has_no_index) {
  test::temp_dir dir;
  fs::create_directories(dir / "site");
  test::write_bytes(dir / "site/editor.html", "<p>x</p>");
  int status = 0;
  // The folder holds editor.html but no index.html, which the generator must refuse.
  auto out = run_generator("--dir " + (dir / "site") + " --out " + (dir / "out") + " --function f",
                           status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("has no index.html"), std::string::npos) << out;

  out = run_generator("--dir " + (dir / "absent") + " --out " + (dir / "out") + " --function f",
                      status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("pages folder not found"), std::string::npos) << out;
}

TEST(bundle_generator, ignores_a_cache_entry_that_does_not_match) {
  test::temp_dir dir;
  fs::create_directories(dir / "site");
  test::write_bytes(dir / "site/index.html", "<p>hello</p>");
  const std::string args = "--dir " + (dir / "site") + " --out " + (dir / "out") +
                           " --function f --cache " + (dir / "cache");
  int status = 0;
  // The first run fills the cache folder and produces the reference output.
  run_generator(args, status);
  ASSERT_EQ(status, 0);
  const std::string first = test::read_bytes(dir / "out/bundle.bin");
  // Every cache file is overwritten with junk; the second run must reject those entries and
  // rebuild, producing a bundle identical to the first.
  for (const auto& e : fs::directory_iterator(dir / "cache"))
    test::write_bytes(e.path(), "garbage");
  run_generator(args, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(test::read_bytes(dir / "out/bundle.bin"), first);
}

}  // namespace
}  // namespace scrivlo::core
