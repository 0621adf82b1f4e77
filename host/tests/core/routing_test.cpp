/*
 * Tests the static bundle routing. resolve maps a request target to a file in a known set,
 * normalise_request_path cleans a path, and media_type_for picks a Content-Type from the
 * extension. The cases show that queries and fragments are dropped and percent escapes are decoded
 * before dot segments collapse. An extensionless path tries .html and then /index.html. Anything
 * unknown, malformed or containing a NUL falls back to /index.html.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/routing.h"

namespace scrivlo::core {
namespace {

struct route_case {
  const char* request;
  const char* expected;
};

// gtest uses this to name a failing parameter by its request string instead of printing raw struct
// bytes.
void PrintTo(const route_case& c, std::ostream* os) { *os << '"' << c.request << '"'; }

class resolve_test : public ::testing::TestWithParam<route_case> {};

TEST_P(resolve_test, picks_the_bundle_file) {
  static const std::set<std::string, std::less<>> files = {
      "/index.html",      "/editor.html", "/editor.txt",     "/settings/ai.html",
      "/docs/index.html", "/logo.png",    "/assets/main.js", "/notes with space.txt"};
  // This is the existence check resolve is given; the std::less<> comparator lets contains take a
  // string_view without building a std::string.
  auto has = [](std::string_view p) { return files.contains(p); };
  EXPECT_EQ(resolve(GetParam().request, has), GetParam().expected) << GetParam().request;
}

// Traced example: "/%2e%2e/%2E%2E/editor" decodes to "/../../editor", which cannot climb above the
// root and becomes "/editor", then matches editor.html. By contrast "/editor%00.png" decodes to a
// NUL and falls back to /index.html.
INSTANTIATE_TEST_SUITE_P(
    routes, resolve_test,
    ::testing::Values(
        route_case{"/", "/index.html"}, route_case{"", "/index.html"},
        route_case{"/editor", "/editor.html"}, route_case{"/editor.html", "/editor.html"},
        route_case{"/editor/", "/editor.html"}, route_case{"/editor.txt", "/editor.txt"},
        route_case{"/settings/ai", "/settings/ai.html"},
        route_case{"/settings/ai?tab=keys#top", "/settings/ai.html"},
        route_case{"/docs", "/docs/index.html"}, route_case{"/logo.png?v=3", "/logo.png"},
        route_case{"/nowhere/at/all", "/index.html"},
        route_case{"/settings/unknown", "/index.html"},
        route_case{"/../../etc/passwd", "/index.html"},
        route_case{"/assets/../editor", "/editor.html"},
        route_case{"/%2e%2e/%2E%2E/editor", "/editor.html"},
        route_case{"/%65ditor", "/editor.html"},
        route_case{"/notes%20with%20space.txt", "/notes with space.txt"},
        route_case{"//settings//./ai", "/settings/ai.html"},
        route_case{"/bad%zzescape", "/index.html"}, route_case{"/trailing%", "/index.html"},
        route_case{"/editor%00.png", "/index.html"}));

TEST(normalise_request_path, never_climbs_above_the_root) {
  // The first .. removes a, the next two stop at the root, leaving "/b".
  EXPECT_EQ(normalise_request_path("/a/../../../b"), "/b");
  // Encoded slashes and dots are decoded first, so this climbs exactly like the plain form above.
  EXPECT_EQ(normalise_request_path("/a/%2e%2e%2f%2e%2e%2fb"), "/b");
  // Backslashes count as separators, so backslash climbs collapse too.
  EXPECT_EQ(normalise_request_path("/..\\..\\b"), "/b");
  // The query is cut off before normalising, so the ".." inside it has no effect.
  EXPECT_EQ(normalise_request_path("/?x=/../y"), "/");
}

TEST(media_type_for, follows_the_extension) {
  // Matching ignores case (LOGO.PNG), only the last extension counts (a.js.map is JSON), and a dot
  // in a folder name is not taken as an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/a.js", "text/javascript; charset=utf-8"},
      {"/assets/a.mjs", "text/javascript; charset=utf-8"},
      {"/assets/a.css", "text/css; charset=utf-8"},
      {"/manifest.json", "application/json; charset=utf-8"},
      {"/editor.txt", "text/plain; charset=utf-8"},
      {"/logo.png", "image/png"},
      {"/LOGO.PNG", "image/png"},
      {"/icon.svg", "image/svg+xml; charset=utf-8"},
      {"/favicon.ico", "image/x-icon"},
      {"/f.woff", "font/woff"},
      {"/f.woff2", "font/woff2"},
      {"/f.ttf", "font/ttf"},
      {"/m.wasm", "application/wasm"},
      {"/a.js.map", "application/json; charset=utf-8"},
      {"/p.webp", "image/webp"},
      {"/p.jpg", "image/jpeg"},
      {"/noextension", "application/octet-stream"},
      {"/dir.v2/noextension", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(media_type_for(path), type) << path;
}

}  // namespace
}  // namespace scrivlo::core
