/*
 * Covers the side of the updater that serves the page: settings read from the configuration, a
 * manifest fetched over HTTPS, the JSON answer, and the handle under which a found update is kept
 * until the page asks to install it. The first two tests pass settings around as plain values. The
 * last works on an application object whose table of handles is guarded by `app.mutex` and tied to
 * the page being shown.
 */
#include <gtest/gtest.h>

#include "platform/updater/updater_plugin.h"
#include "platform/app_object.h"
#include "platform/backend/shared_calls.h"
#include "plugin_test_support.h"
#include "updater_fixture.h"

using namespace updater_test;
using namespace tesselyn::updater;
using tesselyn::platform::Json;
using tesselyn::testing::call_registered;
using tesselyn::testing::plugin_request;
using tesselyn::testing::plugin_test_app;

TEST(UpdaterPlugin, ReadsItsSettingsFromTheConfiguration) {
  tesselyn::config::Config config;
  config.version = "0.4.0";
  config.plugins = Json{{"updater", {{"endpoints", {"https://u.example/tesselyn/updater.json"}}, {"pubkey", "a2V5"}}}};
  auto s = updater_settings(config);
  EXPECT_EQ(s.endpoint, "https://u.example/tesselyn/updater.json");
  EXPECT_EQ(s.pubkey, "a2V5");
  EXPECT_EQ(s.current_version, "0.4.0");

  config.plugins = Json{{"updater", "not an object"}};
  // A section of the wrong type yields empty settings instead of an exception, and the check then
  // reports the missing address as an ordinary error.
  EXPECT_EQ(updater_settings(config).endpoint, "");
  EXPECT_EQ(check_for_update(updater_settings(config), Json::object()).error, "this build names no update manifest");
}

TEST(UpdaterPlugin, ChecksTheManifestOverHttps) {
  auto dir = make_temp_dir();
  fs::create_directories(dir / "served");
  write_file(dir / "served" / "newer.json",
             R"({"version":"1.1.0","notes":"n","pub_date":"2026-12-01","platforms":{"linux-x86_64":{"url":"https://x/p","signature":"s"}}})");
  write_file(dir / "served" / "same.json",
             R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://x/p","signature":"s"}}})");
  write_file(dir / "served" / "broken.json", "<html>");
  HttpsServer server(dir, dir / "served");
  ASSERT_GT(server.port, 0);

  UpdaterSettings settings;
  settings.current_version = "1.0.0";
  settings.fetch.test_ca_file = server.ca_file.string();
  // `settings` is captured by reference and copied on each call, so a change made to it between
  // calls counts for the next one, while the endpoint set here stays local to the call.
  auto check = [&](const std::string& path, Json args = Json::object()) {
    auto s = settings;
    s.endpoint = server.url(path);
    return check_for_update(s, args);
  };

  auto found = check("/newer.json", Json::parse(R"({"headers":[["X-Channel","stable"]]})"));
  ASSERT_TRUE(found.update) << found.error;
  auto answer = update_answer(*found.update, 7);
  // Comparing the serialised text pins the order of the keys as well as their values; 7 is an
  // arbitrary handle that must come back as `rid`.
  EXPECT_EQ(answer.dump(),
            R"({"rid":7,"currentVersion":"1.0.0","version":"1.1.0","date":"2026-12-01","body":"n","rawJson":)" +
                found.update->raw.dump() + "}");

  auto same = check("/same.json");
  EXPECT_FALSE(same.update);
  // An equal version is a normal answer, so there is neither an update nor an error.
  EXPECT_EQ(same.error, "");

  struct Case { const char* name; std::string path; Json args; const char* error; };
  // In the header row, the line break inside the value would end X-A and begin a second header,
  // X-B, so the value has to be refused instead of sent. The pair row passes a bare string where a
  // two-element array is expected.
  std::vector<Case> cases = {
      {"broken manifest", "/broken.json", Json::object(), "not a JSON object"},
      {"missing manifest", "/none.json", Json::object(), "answered 404"},
      {"header smuggling a line", "/newer.json", Json::parse(R"({"headers":[["X-A","1\r\nX-B: 2"]]})"), "invalid update request header"},
      {"header not a pair", "/newer.json", Json::parse(R"({"headers":["X-A"]})"), "[name, value] pair"},
  };
  for (const auto& c : cases) {
    auto r = check(c.path, c.args);
    EXPECT_FALSE(r.update) << c.name;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
  }

  // Without the test's certificate authority the server is not trusted: verification is always on.
  settings.fetch.test_ca_file.clear();
  auto untrusted = check("/newer.json");
  EXPECT_FALSE(untrusted.update);
  EXPECT_NE(untrusted.error.find("network"), std::string::npos) << untrusted.error;
  fs::remove_all(dir);
}

TEST(UpdaterPlugin, AnUpdateFoundForAPageThatWentAwayIsNotKeptForTheNext) {
  auto& app = plugin_test_app();
  const Update update{"1.0.0", "1.1.0", "", "", "https://127.0.0.1:9/p", "s", {}};
  // Must be read before begin_new_page: it then names a page that is already gone when keep_update
  // is called, as happens when the user moves on during a check.
  const auto asked_by = tesselyn::platform::current_page(app);
  tesselyn::platform::begin_new_page(app);
  std::size_t handles_before = 0;
  {
    // The lock covers only the reading of the count and is released before keep_update runs.
    std::lock_guard lock(app.mutex);
    handles_before = app.resources.size();
  }
  EXPECT_EQ(keep_update(app, asked_by, update, UpdaterSettings{}), std::nullopt);
  {
    std::lock_guard lock(app.mutex);
    // Compared with the earlier count and not with zero, since the application may already hold
    // other handles. The empty result alone would not reveal a handle stored and never handed out.
    EXPECT_EQ(app.resources.size(), handles_before);
  }
  // The page that shows now keeps what it finds.
  auto kept = keep_update(app, tesselyn::platform::current_page(app), update, UpdaterSettings{});
  ASSERT_TRUE(kept);
  auto install = call_registered(plugin_request("plugin:updater|install", {{"rid", *kept}}));
  // This error shows that the call got as far as the kept update through its `rid`; it stops there
  // because no download came before it.
  EXPECT_EQ(install.error, "the update has not been downloaded yet");
}
