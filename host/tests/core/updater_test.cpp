// The updater against a loopback stand-in of the update service, with archives and signatures
// made by the real tar and minisign programs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "core/text_codec.h"
#include "core/updater/archive.h"
#include "core/updater/install.h"
#include "core/updater/minisign.h"
#include "core/updater/release.h"
#include "core/updater/updater.h"
#include "core/updater/version.h"
#include "test_support.h"
#include "update_stand_in.h"

namespace scrivlo::core::updater {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::temp_dir;
using test::write_bytes;

// Runs a shell command and fails the test when its exit status is not zero. ASSERT_EQ inside a
// void helper returns only from this helper, so the caller keeps running after a failure.
void sh(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A stand-in program: only its embedded version marker matters to the installer.
std::string program_bytes(const std::string& version, const std::string& filler) {
  // The literal is split after "\x7f" because a hex escape takes every hex digit that follows, and
  // 'E' is one. For example, program_bytes("0.0.187", "x") yields the magic, then "x", then a NUL,
  // then "scrivlo-program-version=0.0.187" and a closing NUL.
  return "\x7f" "ELF" + filler + std::string(1, '\0') + "scrivlo-program-version=" + version +
         std::string(1, '\0');
}

// Pairs the two forms the tests need: pub is what config::public_key takes, and secret is passed
// to minisign -s when signing.
struct key_pair {
  std::string pub;     // configured form: Base64 of the key file's text
  std::string secret;  // path of the secret key file
};

// Generates a fresh key pair with minisign. -W leaves the secret key without a password, so
// signing never prompts, and -f overwrites any earlier files of the same name.
key_pair make_keys(const temp_dir& dir, const std::string& name) {
  const std::string pub = dir / (name + ".pub"), sec = dir / (name + ".key");
  sh("minisign -G -W -f -p " + pub + " -s " + sec + " >/dev/null");
  return {base64_encode(read_bytes(pub)), sec};
}

// Signs `file`; the signature as a release description carries it (Base64 of the .minisig).
std::string sign(const std::string& file, const key_pair& key, bool legacy = false) {
  sh("minisign -S -s " + key.secret + " -m " + file + (legacy ? " -l" : "") +
     " -t 'scrivlo test release' >/dev/null");
  return base64_encode(read_bytes(file + ".minisig"));
}

// Packs `files` (name -> bytes) from a fresh folder into a .tar.gz.
std::string pack(const temp_dir& dir, const std::string& name,
                 const std::map<std::string, std::string>& files) {
  // Each call builds its own source folder named after the archive, so several archives in one
  // test never mix their files.
  const std::string src = dir / (name + "-src");
  fs::create_directories(src);
  for (const auto& [file, bytes] : files) {
    // Names such as "share/notes.txt" need their parent folders created before writing.
    fs::create_directories(fs::path(src + "/" + file).parent_path());
    write_bytes(src + "/" + file, bytes);
    // Every file gets mode 0755, so the unpacked program is executable and the install test can
    // check owner_exec.
    fs::permissions(src + "/" + file, fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
  }
  const std::string archive = dir / (name + ".tar.gz");
  // Packing "." from inside the source folder gives entries relative names with no leading folder.
  sh("tar -C " + src + " -czf " + archive + " .");
  return archive;
}

// Builds the single-platform description shape: version, url and signature sit at the top level,
// with no "platforms" map.
nlohmann::json release_json(const std::string& version, const std::string& url,
                            const std::string& signature) {
  return {{"version", version},
          {"notes", "Faster start"},
          {"pub_date", "2025-01-10T12:00:00Z"},
          {"url", url},
          {"signature", signature}};
}

// Each row must compare below in one order and above in the other. The rows cover numeric parts
// compared as numbers (99 < 186, beta.2 < beta.11), a pre-release below its release, a shorter
// identifier list below a longer one with the same prefix, and a leading "v" that is accepted.
TEST(UpdaterVersion, OrdersBySemanticVersionPrecedence) {
  struct row {
    const char* older;
    const char* newer;
  };
  const row rows[] = {
      {"0.0.99", "0.0.186"},
      {"0.0.186", "0.1.0"},
      {"0.9.9", "1.0.0"},
      {"1.0.0-rc.1", "1.0.0"},
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},
      {"1.0.0-beta.2", "1.0.0-beta.11"},
      {"1.0.0-rc.1", "1.0.1-alpha"},
      {"v0.0.186", "0.0.187"},
  };
  for (const auto& r : rows) {
    auto a = parse_version(r.older), b = parse_version(r.newer);
    ASSERT_TRUE(a && b) << r.older << " / " << r.newer;
    EXPECT_LT(compare(*a, *b), 0) << r.older << " < " << r.newer;
    EXPECT_GT(compare(*b, *a), 0) << r.newer << " > " << r.older;
  }
  // Build metadata after '+' takes no part in ordering.
  EXPECT_EQ(compare(*parse_version("0.0.186+build.7"), *parse_version("0.0.186")), 0);
  // Rejected forms: empty, fewer or more than three parts, a leading zero, a non-numeric part, an
  // empty pre-release, and an empty identifier.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b"})
    EXPECT_FALSE(parse_version(bad)) << bad;
}

// Placeholders are replaced both raw and percent-encoded, with hex digits in either case. Values
// are percent-encoded, so "0.0.186+local" becomes "0.0.186%2Blocal". Unknown placeholders are left
// as they are.
TEST(UpdaterEndpoint, FillsPlaceholdersAlsoWhenPercentEncoded) {
  platform_identity id{"linux", "x86_64", "0.0.186+local", "deb"};
  EXPECT_EQ(fill_endpoint("https://s.example/u?target={{target}}&arch={{arch}}&current_version="
                          "{{current_version}}&kind={{bundle_type}}",
                          id),
            "https://s.example/u?target=linux&arch=x86_64&current_version=0.0.186%2Blocal&kind=deb");
  EXPECT_EQ(fill_endpoint("https://s.example/%7B%7Btarget%7D%7D/%7b%7barch%7d%7d/{{unknown}}", id),
            "https://s.example/linux/x86_64/{{unknown}}");
  // endpoint_for appends the fixed update path and query to the base without doubling its trailing
  // slash.
  EXPECT_EQ(endpoint_for("https://scrivlo.example/"),
            "https://scrivlo.example/api/desktop/update?target={{target}}&arch={{arch}}"
            "&current_version={{current_version}}");
}

// Keys are made once per suite, because each generation runs minisign. Every test gets its own
// temp folder, server and installed copy. Members are public so the row lambdas in the rejection
// test can reach offer_archive, dir and server.
class UpdaterService : public ::testing::Test {
 public:  // the table rows below arrange through the fixture
  static void SetUpTestSuite() {
    // The folder is heap-allocated so the keys outlive single tests; TearDownTestSuite deletes it.
    s_keys_dir = new temp_dir;
    s_key = make_keys(*s_keys_dir, "release");
    s_other_key = make_keys(*s_keys_dir, "other");
  }
  static void TearDownTestSuite() { delete s_keys_dir; }

  // Installs an old version 0.0.186 with an extra README. After a successful install the README
  // must be gone, which shows the folder was replaced rather than merged.
  // InstallsASignedArchiveBySwappingTheFolder calls this again to restore the starting state.
  void SetUp() override {
    install_dir = dir / "Scrivlo";
    fs::create_directories(install_dir);
    write_bytes(install_dir + "/scrivlo", program_bytes("0.0.186", "old program"));
    write_bytes(install_dir + "/README", "old notes");
  }

  // The identity's version matches the installed program. download_dir is the test folder, so
  // leftovers can be listed. allow_loopback_http is needed because the test server speaks plain
  // http.
  config make_config(const std::string& kind = "tar") {
    config cfg;
    cfg.endpoint = server.url("/api/desktop/update?target={{target}}&arch={{arch}}"
                              "&current_version={{current_version}}");
    cfg.public_key = s_key.pub;
    cfg.identity = {"linux", "x86_64", "0.0.186", kind};
    cfg.install_dir = install_dir;
    cfg.program_name = "scrivlo";
    cfg.download_dir = dir.path();
    cfg.fetch.allow_loopback_http = true;
    return cfg;
  }

  void offer(const nlohmann::json& description) {
    // Replaces what the update path answers; later calls override earlier ones.
    server.set("/api/desktop/update", {200, description.dump()});
  }

  // Serves a signed archive of a new program folder stating `stated_version`, offered as
  // `offered_version`.
  void offer_archive(const std::string& offered_version, const std::string& stated_version,
                     const std::map<std::string, std::string>& extra = {}) {
    // insert never overwrites existing keys, so extra entries can add files but cannot replace the
    // program or the notes.
    std::map<std::string, std::string> files{
        {"scrivlo", program_bytes(stated_version, "new program")}, {"share/notes.txt", "new"}};
    files.insert(extra.begin(), extra.end());
    // The archive lands at dir/"v<offered>.tar.gz" and its signature beside it as .minisig. The
    // tampering rows read both files back by those names.
    const std::string archive = pack(dir, "v" + offered_version, files);
    const std::string path = "/download/" + offered_version + ".tar.gz";
    server.set(path, {200, read_bytes(archive)});
    offer(release_json(offered_version, server.url(path), sign(archive, s_key)));
  }

  // The installed folder is exactly as SetUp left it, and nothing was left beside it.
  void expect_untouched() {
    EXPECT_EQ(read_bytes(install_dir + "/scrivlo"), program_bytes("0.0.186", "old program"));
    EXPECT_EQ(test::list_names(install_dir), (std::vector<std::string>{"README", "scrivlo"}));
    // An entry whose name contains ".Scrivlo-" in the test folder counts as a leftover of an
    // install.
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".Scrivlo-"), std::string::npos) << e.path();
  }

  static inline temp_dir* s_keys_dir = nullptr;
  // s_key signs every offer. s_other_key is only configured, in the "wrong key" row, so
  // verification meets a signature from a different key.
  static inline key_pair s_key, s_other_key;
  temp_dir dir;
  test::update_stand_in server;
  std::string install_dir;
};

TEST_F(UpdaterService, CheckOffersOnlyANewerVersionForThisPlatform) {
  const std::string url = "https://downloads.example/scrivlo.tar.gz";
  struct row {
    const char* name;
    int status;
    nlohmann::json body;
    std::optional<std::string> offered;  // nullopt: no update
    std::string error;                   // non-empty: the check fails with this text in it
  };
  // At check time only the presence of a signature field matters. "c2ln" is never verified,
  // because these rows only call check.
  const nlohmann::json entry{{"url", url}, {"signature", "c2ln"}};
  // A pre-release of the running version ranks below it, so it is not offered. Platform entries
  // are looked up as "<target>-<arch>", with "<target>-<arch>-<bundle_type>" also accepted. Error
  // rows name the missing key or the bad value.
  const row rows[] = {
      {"no content", 204, nullptr, std::nullopt, ""},
      {"same version", 200, release_json("0.0.186", url, "c2ln"), std::nullopt, ""},
      {"lower version", 200, release_json("0.0.99", url, "c2ln"), std::nullopt, ""},
      {"pre-release of the running version", 200, release_json("0.0.186-rc.1", url, "c2ln"),
       std::nullopt, ""},
      {"higher version", 200, release_json("0.0.187", url, "c2ln"), "0.0.187", ""},
      {"platform key", 200,
       {{"version", "0.1.0"}, {"platforms", {{"linux-x86_64", entry}, {"darwin-aarch64", entry}}}},
       "0.1.0", ""},
      {"bundle-type fallback key", 200,
       {{"version", "0.1.0"}, {"platforms", {{"linux-x86_64-tar", entry}}}}, "0.1.0", ""},
      {"missing platform", 200,
       {{"version", "0.1.0"}, {"platforms", {{"darwin-aarch64", entry}}}}, std::nullopt,
       "\"linux-x86_64\""},
      {"no signature", 200, {{"version", "0.1.0"}, {"url", url}}, std::nullopt, "\"signature\""},
      {"no url", 200, {{"version", "0.1.0"}, {"signature", "c2ln"}}, std::nullopt, "\"url\""},
      {"not a version", 200, release_json("soon", url, "c2ln"), std::nullopt, "\"soon\""},
      {"server error", 500, "oops", std::nullopt,
       "update endpoint did not respond with a successful status code"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // A null body row answers with an empty body, as a 204 has.
    server.set("/api/desktop/update", {r.status, r.body.is_null() ? "" : r.body.dump()});
    // A fresh service per row keeps one row's offer from carrying into the next.
    service updates(make_config());
    auto checked = updates.check();
    if (!r.error.empty()) {
      ASSERT_FALSE(checked);
      EXPECT_NE(checked.err().message.find(r.error), std::string::npos) << checked.err().message;
      continue;
    }
    ASSERT_TRUE(checked) << checked.err().message;
    // The outer result is the check's success; the inner optional is whether an update is offered.
    ASSERT_EQ(checked->has_value(), r.offered.has_value());
    if (r.offered) {
      EXPECT_EQ((*checked)->version, *r.offered);
      EXPECT_EQ((*checked)->url, url);
    }
  }
  // The last request comes from the final row and shows the identity filled into the endpoint.
  EXPECT_EQ(server.targets().back(),
            "/api/desktop/update?target=linux&arch=x86_64&current_version=0.0.186");
}

TEST_F(UpdaterService, PrefersTheEntryForThisPackageKind) {
  // Both a plain and a kind-specific entry exist. With bundle type "deb" the "-deb" entry wins, so
  // the .deb url is expected.
  offer({{"version", "0.1.0"},
         {"platforms",
          {{"linux-x86_64", {{"url", "https://d.example/app.tar.gz"}, {"signature", "a"}}},
           {"linux-x86_64-deb", {{"url", "https://d.example/app.deb"}, {"signature", "b"}}}}}});
  service updates(make_config("deb"));
  auto checked = updates.check();
  ASSERT_TRUE(checked && checked->has_value());
  EXPECT_EQ((*checked)->url, "https://d.example/app.deb");
}

TEST_F(UpdaterService, RefusesPlainHttpOutsideTests) {
  auto cfg = make_config();
  // With loopback http disallowed, the check fails with insecure_url before any request is made,
  // so the server records no targets.
  cfg.fetch.allow_loopback_http = false;
  offer(release_json("0.0.187", server.url("/x"), "c2ln"));
  auto checked = service(cfg).check();
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.err().code, "insecure_url");
  EXPECT_TRUE(server.targets().empty());
  // Loopback is the only http allowed even in tests.
  EXPECT_FALSE(check_url("http://example.com/update", make_config().fetch));
  EXPECT_TRUE(check_url("https://example.com/update", cfg.fetch));
}

TEST_F(UpdaterService, InstallsASignedArchiveBySwappingTheFolder) {
  // Runs once with minisign's default prehashed signature and once with a legacy one.
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy signature" : "prehashed signature");
    SetUp();
    std::map<std::string, std::string> files{{"scrivlo", program_bytes("0.0.187", "new program")},
                                             {"share/notes.txt", "new"}};
    const std::string archive = pack(dir, legacy ? "legacy" : "prehashed", files);
    server.set("/dl.tar.gz", {200, read_bytes(archive)});
    offer(release_json("0.0.187", server.url("/dl.tar.gz"), sign(archive, s_key, legacy)));

    service updates(make_config());
    auto checked = updates.check();
    ASSERT_TRUE(checked && checked->has_value());
    std::vector<progress::stage> stages;
    auto installed = updates.install("0.0.187", [&](const progress& p) {
      // Records each stage once, dropping consecutive repeats, so only the order of stages is
      // checked.
      if (stages.empty() || stages.back() != p.at) stages.push_back(p.at);
    });
    ASSERT_TRUE(installed) << installed.err().message;

    EXPECT_EQ(program_version(install_dir + "/scrivlo"), "0.0.187");
    EXPECT_EQ(read_bytes(install_dir + "/share/notes.txt"), "new");
    EXPECT_FALSE(fs::exists(install_dir + "/README"));
    EXPECT_NE(fs::status(install_dir + "/scrivlo").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    EXPECT_EQ(stages.front(), progress::stage::started);
    EXPECT_EQ(stages.back(), progress::stage::finished);
    // Neither the old copy nor the staging folder is left behind.
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".Scrivlo-"), std::string::npos) << e.path();
    // Without this removal, share/notes.txt from the first pass would survive the next SetUp.
    fs::remove_all(install_dir);
  }
}

// Each row makes the offer differ from a correctly signed release. The row may edit cfg, so the
// service is built afterwards. The check must still offer 0.0.187, while install must fail with
// the row's text and leave the installed folder and its surroundings unchanged.
TEST_F(UpdaterService, RejectsWhatIsNotExactlyTheSignedOfferAndChangesNothing) {
  struct row {
    const char* name;
    std::function<void(UpdaterService&, config&)> arrange;
    std::string error;
  };
  const row rows[] = {
      {"tampered archive",
       [](UpdaterService& t, config&) {
         t.offer_archive("0.0.187", "0.0.187");
         auto body = read_bytes(t.dir / "v0.0.187.tar.gz");
         // Flips one bit in the middle of the served copy only; the signature still covers the
         // original file.
         body[body.size() / 2] ^= 0x20;
         t.server.set("/download/0.0.187.tar.gz", {200, body});
       },
       "does not match"},
      {"wrong key",
       [](UpdaterService& t, config& cfg) {
         t.offer_archive("0.0.187", "0.0.187");
         cfg.public_key = s_other_key.pub;
       },
       "another key"},
      {"altered trusted comment",
       [](UpdaterService& t, config&) {
         t.offer_archive("0.0.187", "0.0.187");
         auto sig = read_bytes(t.dir / "v0.0.187.tar.gz.minisig");
         auto at = sig.find("scrivlo test release");
         // Replaces the 7 characters of "scrivlo" in the trusted comment. minisign's global
         // signature covers that comment, so verification fails even though the file signature is
         // intact.
         sig.replace(at, 7, "SCRIVLO");
         t.offer(release_json("0.0.187", t.server.url("/download/0.0.187.tar.gz"),
                              base64_encode(sig)));
       },
       "trusted comment"},
      {"old signed build offered as newer",
       [](UpdaterService& t, config&) { t.offer_archive("0.0.187", "0.0.186"); },
       "version 0.0.186, not the offered 0.0.187"},
      {"entry climbing out with ../",
       [](UpdaterService& t, config&) {
         const std::string work = t.dir / "climb";
         fs::create_directories(work + "/inner");
         write_bytes(work + "/escaped", "outside");
         write_bytes(work + "/inner/scrivlo", program_bytes("0.0.187", "x"));
         const std::string archive = t.dir / "climb.tar.gz";
         // -P keeps the leading "../" in the entry name. The archive is properly signed, so only
         // the path check stops it.
         sh("cd " + work + "/inner && tar -czPf " + archive + " scrivlo ../escaped");
         t.server.set("/climb.tar.gz", {200, read_bytes(archive)});
         t.offer(release_json("0.0.187", t.server.url("/climb.tar.gz"), sign(archive, s_key)));
       },
       "\"..\""},
      {"absolute entry",
       [](UpdaterService& t, config&) {
         const std::string work = t.dir / "abs";
         fs::create_directories(work);
         write_bytes(work + "/scrivlo", program_bytes("0.0.187", "x"));
         const std::string archive = t.dir / "abs.tar.gz";
         // -P keeps the leading '/' of the absolute path as the entry name.
         sh("tar -czPf " + archive + " " + work + "/scrivlo");
         t.server.set("/abs.tar.gz", {200, read_bytes(archive)});
         t.offer(release_json("0.0.187", t.server.url("/abs.tar.gz"), sign(archive, s_key)));
       },
       "absolute path"},
      {"link leading outside",
       [](UpdaterService& t, config&) {
         const std::string work = t.dir / "link";
         fs::create_directories(work);
         write_bytes(work + "/scrivlo", program_bytes("0.0.187", "x"));
         // Relative from the archive root, the link target points two levels above the unpacked
         // folder.
         fs::create_symlink("../../etc", work + "/config");
         const std::string archive = t.dir / "link.tar.gz";
         sh("tar -C " + work + " -czf " + archive + " .");
         t.server.set("/link.tar.gz", {200, read_bytes(archive)});
         t.offer(release_json("0.0.187", t.server.url("/link.tar.gz"), sign(archive, s_key)));
       },
       "links outside"},
      {"download missing",
       [](UpdaterService& t, config&) {
         // Nothing is set for this path, so the download fails before the signature is ever
         // checked.
         t.offer(release_json("0.0.187", t.server.url("/gone.tar.gz"), "c2ln"));
       },
       "Failed to download the update"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    config cfg = make_config();
    r.arrange(*this, cfg);
    service updates(cfg);
    auto checked = updates.check();
    ASSERT_TRUE(checked && checked->has_value());
    auto installed = updates.install("0.0.187", nullptr);
    ASSERT_FALSE(installed);
    EXPECT_NE(installed.err().message.find(r.error), std::string::npos) << installed.err().message;
    expect_untouched();
    // The "../escaped" entry must not have landed in the folder that holds the install.
    EXPECT_FALSE(fs::exists(dir / "escaped"));
  }
}

// The service remembers what its checks offered. After a second check offers 0.0.188, installing
// 0.0.187 still works, because its archive stays served at its own path. A version no check
// offered is refused with update_not_offered.
TEST_F(UpdaterService, InstallsOnlyTheVersionTheUserWasShown) {
  service updates(make_config());
  offer_archive("0.0.187", "0.0.187");
  ASSERT_TRUE(updates.check());
  // A newer release appears between the check the user saw and the install.
  offer_archive("0.0.188", "0.0.188");
  auto second = updates.check();
  ASSERT_TRUE(second && second->has_value());
  EXPECT_EQ((*second)->version, "0.0.188");

  auto never_offered = updates.install("0.0.190", nullptr);
  ASSERT_FALSE(never_offered);
  EXPECT_EQ(never_offered.err().code, "update_not_offered");
  expect_untouched();

  auto installed = updates.install("0.0.187", nullptr);
  ASSERT_TRUE(installed) << installed.err().message;
  EXPECT_EQ(program_version(install_dir + "/scrivlo"), "0.0.187");
}

TEST_F(UpdaterService, RefusesADebianPackageOfAnotherVersion) {
  const std::string root = dir / "pkg";
  fs::create_directories(root + "/DEBIAN");
  write_bytes(root + "/DEBIAN/control",
              "Package: scrivlo\nVersion: 0.0.186\nArchitecture: all\nMaintainer: t <t@t>\n"
              "Description: test\n");
  const std::string deb = dir / "old.deb";
  // --root-owner-group makes the packaged files owned by root. The control file states 0.0.186
  // while the offer says 0.0.187.
  sh("dpkg-deb --build --root-owner-group " + root + " " + deb + " >/dev/null");
  server.set("/old.deb", {200, read_bytes(deb)});
  offer(release_json("0.0.187", server.url("/old.deb"), sign(deb, s_key)));
  service updates(make_config("deb"));
  ASSERT_TRUE(updates.check());
  auto installed = updates.install("0.0.187", nullptr);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.err().code, "update_version_mismatch");
}

TEST_F(UpdaterService, ACancelEndsADownloadAtOnceAndLeavesNoPartialFile) {
  // 2 MiB at 1 KiB per 20 ms: about 40 s unless the cancel ends it.
  server.set("/slow.tar.gz", {200, std::string(2 << 20, 'x'), 20});
  offer(release_json("0.0.187", server.url("/slow.tar.gz"), "c2ln"));
  service updates(make_config());
  ASSERT_TRUE(updates.check());

  // Written by the installing thread and polled here, hence atomic.
  std::atomic<std::uint64_t> received{0};
  std::optional<result<void>> outcome;
  std::thread installing([&] {
    outcome = updates.install("0.0.187", [&](const progress& p) {
      if (p.at == progress::stage::downloading) received = p.downloaded;
    });
  });
  while (received < 4096) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The cancel is issued only after at least 4096 bytes have arrived, so it hits an ongoing
  // download.
  const auto cancelled_at = std::chrono::steady_clock::now();
  updates.cancel_transfers();
  installing.join();
  // Ten seconds is far below the roughly forty the full transfer would take.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, std::chrono::seconds(10));

  ASSERT_TRUE(outcome && !*outcome);
  EXPECT_EQ(outcome->err().code, "cancelled");
  expect_untouched();
  // A name containing "scrivlo-update-" in the download folder would be a partial download left
  // behind.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("scrivlo-update-"), std::string::npos) << e.path();
  // Closing: nothing new goes out either.
  auto again = updates.check();
  // After cancel_transfers the service stays cancelled, so even a new check fails with
  // "cancelled".
  ASSERT_FALSE(again);
  EXPECT_EQ(again.err().code, "cancelled");
}

TEST(UpdaterProgram, TakesThePackageKindFromTheMarkerBesideIt) {
  const std::pair<const char*, const char*> rows[] = {
      {"deb\n", "deb"}, {"tar", "tar"}, {"rpm\n", ""}, {"", ""}, {"deb; rm -rf /\n", ""}};
  for (const auto& [text, kind] : rows) {
    SCOPED_TRACE(text);
    temp_dir dir;
    write_bytes(dir / "bundle-type", text);
    EXPECT_EQ(bundle_type_beside(dir.path()), kind);
  }
  temp_dir empty;
  EXPECT_EQ(bundle_type_beside(empty.path()), "");
}

TEST(UpdaterProgram, ThisProgramStatesItsOwnVersion) {
  // The installer reads this marker from the unpacked program; it must match the build.
  EXPECT_EQ(program_version("/proc/self/exe"), "0.0.186");
}

}  // namespace
}  // namespace scrivlo::core::updater
