#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_origin.h"
#include "bridge_script.h"
#include "command_line.h"

namespace scrivlo::gtk {
namespace {

// One expected parse: the arguments and the mode, port, automation flag and file list they must
// produce.
struct parse_case {
  std::vector<std::string> args;
  command_line::mode run;
  std::uint16_t port;
  bool automation;
  std::vector<std::string> files;
};

class parses_command_line : public testing::TestWithParam<parse_case> {};

TEST_P(parses_command_line, into_mode_and_options) {
  const auto& expected = GetParam();
  const auto result = parse_command_line(expected.args);
  ASSERT_TRUE(result.parsed) << result.error;
  EXPECT_EQ(result.parsed->run, expected.run);
  EXPECT_EQ(result.parsed->port, expected.port);
  EXPECT_EQ(result.parsed->automation, expected.automation);
  EXPECT_EQ(result.parsed->files, expected.files);
}

using mode = command_line::mode;
// With no arguments the mode is window and the port 0. --port accepts a separate or an "=" value
// in any order. "-" and names with spaces are files, and after "--" every argument is a file even
// if it starts with '-'.
INSTANTIATE_TEST_SUITE_P(
    cases, parses_command_line,
    testing::Values(
        parse_case{{}, mode::window, 0, false, {}},
        parse_case{{"--version"}, mode::version, 0, false, {}},
        parse_case{{"--serve"}, mode::serve, 0, false, {}},
        parse_case{{"--serve", "--port", "8080"}, mode::serve, 8080, false, {}},
        parse_case{{"--port=65535", "--serve"}, mode::serve, 65535, false, {}},
        parse_case{{"--automation"}, mode::window, 0, true, {}},
        parse_case{{"notes/a.pdf", "-", "b c.png"},
                   mode::window,
                   0,
                   false,
                   {"notes/a.pdf", "-", "b c.png"}},
        parse_case{{"--", "--serve", "-x.pdf"}, mode::window, 0, false, {"--serve", "-x.pdf"}}));

class refuses_command_line
    : public testing::TestWithParam<std::pair<std::vector<std::string>, std::string>> {};

TEST_P(refuses_command_line, with_a_reason) {
  const auto& [args, reason] = GetParam();
  const auto result = parse_command_line(args);
  EXPECT_FALSE(result.parsed);
  EXPECT_NE(result.error.find(reason), std::string::npos) << result.error;
}

// Each row gives arguments and a text the error must contain. The port must be a number from 0 to
// 65535; --port needs --serve; --serve rules out --automation and files.
INSTANTIATE_TEST_SUITE_P(
    cases, refuses_command_line,
    testing::Values(
        std::pair{std::vector<std::string>{"--bogus"}, std::string("Unknown option --bogus")},
        std::pair{std::vector<std::string>{"--serve", "--port"},
                  std::string("--port needs a number")},
        std::pair{std::vector<std::string>{"--serve", "--port", "65536"}, std::string("65536")},
        std::pair{std::vector<std::string>{"--serve", "--port", "80x"}, std::string("80x")},
        std::pair{std::vector<std::string>{"--serve", "--port", "-1"}, std::string("-1")},
        std::pair{std::vector<std::string>{"--port", "80"}, std::string("only used with --serve")},
        std::pair{std::vector<std::string>{"--serve", "--automation"},
                  std::string("cannot be combined")},
        std::pair{std::vector<std::string>{"--serve", "a.md"}, std::string("takes no files")}));

#ifndef SCRIVLO_DEV_SERVER
TEST(app_origin, accepts_only_the_bundle_origin) {
  EXPECT_TRUE(is_app_uri("app://scrivlo/"));
  EXPECT_TRUE(is_app_uri("app://scrivlo/editor?vault=1#top"));
  for (const char* foreign :
       {"app://scrivlo.evil/", "app://scrivlo@evil/", "app://other/", "app:scrivlo/",
        "https://scrivlo/", "http://localhost:3000/", "blob:app://scrivlo/1",
        "data:text/html,app://scrivlo/", "about:blank", ""})
    EXPECT_FALSE(is_app_uri(foreign)) << foreign;
}
#endif

TEST(app_origin, hands_only_web_and_mail_addresses_to_the_system) {
  // The scheme match ignores case, since uppercase HTTPS passes. Only http, https and mailto go to
  // the system.
  for (const char* external : {"https://example.com/", "http://example.com/a?b",
                               "HTTPS://EXAMPLE.COM/", "mailto:someone@example.com"})
    EXPECT_TRUE(opens_externally(external)) << external;
  for (const char* kept :
       {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "about:blank",
        "ssh://host", "smb://server/share", "app://scrivlo/editor", "no scheme at all"})
    EXPECT_FALSE(opens_externally(kept)) << kept;
}

TEST(bridge_script, carries_a_fresh_token_and_no_placeholders) {
  const auto token = make_bridge_token();
  // The token is lowercase hex of bridge_token_length characters, and two calls differ.
  ASSERT_EQ(token.size(), bridge_token_length);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(make_bridge_token(), token);

  const auto script = make_bridge_script(token);
  // The script carries the token quoted in single quotes and contains no '@', which the test
  // treats as a leftover placeholder.
  EXPECT_NE(script.find("'" + token + "'"), std::string::npos);
  EXPECT_EQ(script.find('@'), std::string::npos) << "an unreplaced placeholder";
}

}  // namespace
}  // namespace scrivlo::gtk
