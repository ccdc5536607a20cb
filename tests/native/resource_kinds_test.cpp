// Every command that takes a resource id, given an id of every other kind and a closed one: each
// is refused, and the handle it named keeps working for its own commands.
#include <gtest/gtest.h>

#include "agent_test_support.h"
#include "platform/plugins/fs.h"
#include "platform/plugins/http.h"
#include "platform/updater/updater_plugin.h"
#include "plugin_test_support.h"

namespace {

using namespace tesselyn::testing;
using Kind = tesselyn::platform::InvokeResult::Kind;

// The refused calls have to come before the accepted ones: the closing checks use the same
// handles, so they also show that none of the wrong commands consumed or closed one.
TEST(ResourceKinds, EveryCommandRefusesAnIdOfAnotherKind) {
  auto& app = plugin_test_app();
  TempDir dir;
  const auto path = (dir / "out.bin").string();
  // The grant covers writing only, which is all that both opens of this path ask for.
  tesselyn::platform::grant_file_path(app, path, tesselyn::platform::FileAccess::write);

  // Keyed by kind so that the loop can skip a command's own kind. "closed" is not a key of
  // commands_by_kind, so that id is tried with all the commands.
  std::map<std::string, Json> ids;
  auto file = call_registered(
      plugin_request("plugin:fs|open", {{"path", path}, {"options", {{"write", true}, {"create", true}}}}));
  ASSERT_EQ(file.kind, Kind::json) << file.error;
  ids["file"] = file.value;
  // A request to a port nobody listens on: its handle stays until it is sent or closed.
  Answer fetched;
  // Called directly, not through call_registered, so the test can pass its own list of permitted
  // addresses; the URL matches its one pattern. The answer comes back through fetched.
  tesselyn::platform::http_fetch(
      app, plugin_request("plugin:http|fetch", {{"clientConfig", {{"method", "GET"}, {"url", "http://127.0.0.1:9/x"}}}}),
      fetched.respond(), Json::array({Json{{"url", "http://127.0.0.1:9/*"}}}));
  auto request = fetched.get();
  ASSERT_EQ(request.kind, Kind::json) << request.error;
  ids["request"] = request.value;
  tesselyn::updater::UpdaterSettings settings;
  // Kept with nothing downloaded for it, which the last check of this test depends on.
  auto update = tesselyn::updater::keep_update(
      app, tesselyn::platform::current_page(app),
      tesselyn::updater::Update{"1.0.0", "1.1.0", "", "", "https://127.0.0.1:9/p", "s", {}}, settings);
  ASSERT_TRUE(update);
  ids["update"] = *update;
  // A second handle on the same path, so closing it leaves the one in ids["file"] open for the
  // write at the end.
  auto closed = call_registered(
      plugin_request("plugin:fs|open", {{"path", path}, {"options", {{"write", true}, {"create", true}}}}));
  ASSERT_EQ(call_registered(plugin_request("plugin:resources|close", {{"rid", closed.value}})).kind, Kind::json);
  ids["closed"] = closed.value;

  const std::map<std::string, std::vector<std::string>> commands_by_kind = {
      {"file", {"plugin:fs|write"}},
      {"request",
       {"plugin:http|fetch_send", "plugin:http|fetch_read_body", "plugin:http|fetch_cancel",
        "plugin:http|fetch_cancel_body"}},
      {"update", {"plugin:updater|download", "plugin:updater|install", "plugin:updater|download_and_install"}},
  };
  // Eight commands meet three foreign ids each, so 24 calls must be refused. For example,
  // fetch_send is given the ids of the file, the update and the closed file.
  for (const auto& [kind, commands] : commands_by_kind)
    for (const auto& command : commands)
      for (const auto& [other, rid] : ids) {
        if (other == kind) continue;
        auto result = call_registered(plugin_request(command, {{"rid", rid}}));
        EXPECT_EQ(result.kind, Kind::error) << command << " took the id of a " << other;
      }

  // Each handle still answers its own commands.
  auto written = call_registered([&] {
    // The bytes to write travel in the request body, not in the JSON arguments, so the request is
    // built first and its body filled in afterwards.
    auto r = plugin_request("plugin:fs|write", {{"rid", ids["file"]}});
    r.body = {'o', 'k'};
    return r;
  }());
  EXPECT_EQ(written.kind, Kind::json) << written.error;
  EXPECT_EQ(call_registered(plugin_request("plugin:http|fetch_cancel", {{"rid", ids["request"]}})).kind, Kind::json);
  auto install = call_registered(plugin_request("plugin:updater|install", {{"rid", ids["update"]}}));
  // An error is the good outcome here: this text can only come from a command that found the
  // update and saw that its package is not there yet.
  EXPECT_EQ(install.error, "the update has not been downloaded yet");
}

}  // namespace
