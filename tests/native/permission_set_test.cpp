/*
 * Checks the command permission table and the decision built on it. The first tests read the table
 * itself: its size, order, plugin totals and the address scopes tied to some entries. The later
 * ones build a request with call() and pass it with a call origin to permission_refusal, where an
 * empty optional means allowed and a text says why not. Command, window and origin all have to
 * fit, so the refusal tests vary the command first, then the window and origin.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "config/permissions.h"

namespace {

using tesselyn::config::allowed_commands;
using tesselyn::config::command_scope;
using tesselyn::config::find_allowed_command;
using tesselyn::config::global_scope;
using tesselyn::config::permission_refusal;
using tesselyn::platform::CallOrigin;
using tesselyn::platform::InvokeRequest;

// The default window is the one the permission set accepts, so a test that varies just the command
// cannot be refused for its window.
InvokeRequest call(std::string command, std::string window = "main") {
  InvokeRequest request;
  request.command = std::move(command);
  request.window = std::move(window);
  return request;
}

TEST(PermissionSet, HoldsExactly129UniqueKeysInOrder) {
  auto all = allowed_commands();
  ASSERT_EQ(all.size(), 129u);
  std::set<std::string_view> unique;
  for (size_t i = 0; i < all.size(); ++i) {
    unique.insert(all[i].key);
    EXPECT_TRUE(all[i].key.starts_with("plugin:")) << all[i].key;
    if (i > 0) {
      // Strictly less, so two equal neighbours fail here as well as two in the wrong order.
      EXPECT_LT(all[i - 1].key, all[i].key);
    }
  }
  EXPECT_EQ(unique.size(), 129u);
}

TEST(PermissionSet, CountsPerPlugin) {
  std::map<std::string, int> per_plugin;
  for (const auto& entry : allowed_commands()) {
    // Drops the seven characters of "plugin:", then cuts at the bar: "plugin:http|fetch" becomes
    // "http|fetch" and is counted under "http".
    std::string_view key = entry.key.substr(7);
    per_plugin[std::string(key.substr(0, key.find('|')))]++;
  }
  // These counts add up to the 129 of the test above, so adding or removing a command changes
  // both. Comparing whole maps also catches a plugin that is not listed here.
  const std::map<std::string, int> expected{
      {"app", 8},  {"dialog", 3}, {"event", 4}, {"fs", 4},        {"http", 5},     {"image", 5},
      {"menu", 22}, {"notification", 17}, {"opener", 3}, {"path", 8}, {"process", 1}, {"resources", 1},
      {"tray", 12}, {"updater", 4}, {"webview", 4}, {"window", 28}};
  EXPECT_EQ(per_plugin, expected);
}

TEST(PermissionSet, ScopeNumbersOfScopedCommands) {
  const std::pair<const char*, int> table[] = {
      {"plugin:opener|open_path", 1},       {"plugin:http|fetch", 2},      {"plugin:http|fetch_cancel", 3},
      {"plugin:http|fetch_send", 4},        {"plugin:http|fetch_read_body", 5},
      {"plugin:http|fetch_cancel_body", 6}, {"plugin:opener|open_url", 0}, {"plugin:fs|read_file", 0},
      {"plugin:dialog|open", 0}};
  for (auto [key, scope] : table) {
    auto* entry = find_allowed_command(key);
    // Stops the test on a missing key, because the next line dereferences the entry.
    ASSERT_NE(entry, nullptr) << key;
    EXPECT_EQ(entry->scope, scope) << key;
  }
  // The five http commands have scope numbers of their own but must serialize to the same address
  // list.
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(command_scope(n).dump(), command_scope(2).dump());
  EXPECT_EQ(command_scope(2).dump(),
            R"([{"url":"http://127.0.0.1:36121"},{"url":"http://127.0.0.1:36121/*"}])");
  EXPECT_EQ(command_scope(1).size(), 3u);
  // One past the highest number in the table above gives an empty scope.
  EXPECT_TRUE(command_scope(7).empty());
  EXPECT_EQ(global_scope("opener").size(), 4u);
  EXPECT_TRUE(global_scope("http").empty());
}

TEST(PermissionSet, AllowsListedCommandsFromTheMainWindow) {
  for (const char* key : {"plugin:http|fetch", "plugin:process|restart", "plugin:dialog|save", "plugin:fs|write",
                          "plugin:path|resolve_directory", "plugin:notification|notify", "plugin:window|inner_size",
                          "plugin:resources|close", "plugin:app|version", "plugin:updater|download_and_install"}) {
    EXPECT_EQ(permission_refusal(call(key), CallOrigin::app_top_frame), std::nullopt) << key;
  }
}

TEST(PermissionSet, RefusesCommandsOutsideTheSet) {
  // The near misses, such as a trailing space, "HTTP" in capitals or nothing after the bar,
  // require an exact match of the key.
  for (const char* key :
       {"plugin:process|exit", "plugin:window|set_size", "plugin:window|close", "plugin:webview|create_webview",
        "plugin:fs|read_dir", "plugin:fs|remove", "plugin:fs|read_text_file", "plugin:autostart|enable",
        "plugin:single-instance|focus", "plugin:http|fetch ", "plugin:HTTP|fetch", "plugin:http|", "plugin:",
        "plugin:app|set_theme", "quit_app", ""}) {
    auto refusal = permission_refusal(call(key), CallOrigin::app_top_frame);
    ASSERT_TRUE(refusal.has_value()) << key;
    EXPECT_NE(refusal->find(key), std::string::npos) << *refusal;  // the text names the command
  }
  // The loop above has already asserted that this command is refused, so the optional holds a text
  // here.
  EXPECT_EQ(*permission_refusal(call("plugin:process|exit"), CallOrigin::app_top_frame),
            "command plugin:process|exit is not allowed by the permission set");
}

TEST(PermissionSet, RefusesOtherWindowsAndForeignCallers) {
  struct Case {
    std::string window;
    CallOrigin origin;
    std::string_view expect;
  };
  // The command used with these cases is an allowed one, so a refusal has to come from the window
  // or the origin. "mainx" rules out a prefix match and "*" a wildcard.
  const Case cases[] = {
      {"main", CallOrigin::elsewhere, "only for the application's own page"},
      {"settings", CallOrigin::app_top_frame, "only in the window \"main\", not in \"settings\""},
      {"mainx", CallOrigin::app_top_frame, "only in the window \"main\""},
      {"", CallOrigin::app_top_frame, "only in the window \"main\""},
      {"*", CallOrigin::app_top_frame, "only in the window \"main\""},
  };
  for (const auto& c : cases) {
    auto refusal = permission_refusal(call("plugin:http|fetch", c.window), c.origin);
    ASSERT_TRUE(refusal.has_value()) << c.window;
    EXPECT_NE(refusal->find(c.expect), std::string::npos) << *refusal;
    EXPECT_NE(refusal->find("plugin:http|fetch"), std::string::npos) << *refusal;
  }
}

}  // namespace
