#include <gtest/gtest.h>

#include "config/permissions.h"
#include "platform/plugins/permission_scopes.h"

namespace {

using namespace tesselyn::config;
using namespace tesselyn::platform;

TEST(HttpScope, DaemonAddressTable) {
  const std::pair<const char*, bool> table[] = {
      {"http://127.0.0.1:36121", true},
      {"http://127.0.0.1:36121/", true},
      {"http://127.0.0.1:36121/api/status", true},
      {"http://127.0.0.1:36121/api/events?channels=node,serving", true},
      {"HTTP://127.0.0.1:36121/api/status", true},
      {"http://127.0.0.1:36121?x=1", true},
      {"https://127.0.0.1:36121/api/status", false},
      {"http://127.0.0.1:36122/api/status", false},
      {"http://127.0.0.1/api/status", false},
      {"http://127.0.0.1:80/api/status", false},
      {"http://localhost:36121/api/status", false},
      {"http://[::1]:36121/api/status", false},
      {"http://127.0.0.1:36121.evil.example/api/status", false},
      {"http://127.0.0.1:36121@evil.example/", false},
      {"http://user:pass@127.0.0.1:36121/api/status", false},
      {"http://@127.0.0.1:36121/", false},
      {"http://evil.example/#@127.0.0.1:36121", false},
      {"http://evil.example?http://127.0.0.1:36121/", false},
      {"http://2130706433:36121/", false},
      {"http://127.1:36121/", false},
      {"http://127.0.0.1.:36121/", false},
      {"http://127.0.0.1:36121\\@evil.example/", false},
      {"http://127.0.0.1:36121/ space", false},
      {"http://127.0.0.1:/", false},
      {"http://127.0.0.1:036121x/", false},
      {"http://127.0.0.1:99999/", false},
      {"http://%31%32%37.0.0.1:36121/", false},
      {"http:///api/status", false},
      {"http:127.0.0.1:36121/api", false},
      {"//127.0.0.1:36121/api", false},
      {"/api/status", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  const auto& scope = command_scope(find_allowed_command("plugin:http|fetch")->scope);
  for (auto [url, allowed] : table) EXPECT_EQ(url_in_scope(url, scope), allowed) << url;
}

TEST(HttpScope, RequestUrlIsRebuiltFromTheCheckedParts) {
  auto url = parse_url("HTTP://127.0.0.1:36121/api/x?a=b#frag");
  ASSERT_TRUE(url);
  EXPECT_EQ(http_request_url(*url), "http://127.0.0.1:36121/api/x?a=b");
  EXPECT_EQ(http_request_url(*parse_url("http://127.0.0.1:36121")), "http://127.0.0.1:36121/");
}

TEST(OpenerScope, GlobalUrlTable) {
  const std::pair<const char*, bool> table[] = {
      {"https://example.org/docs", true}, {"http://example.org", true}, {"mailto:someone@example.org", true},
      {"tel:+4912345", true},           {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"ftp://example.org", false},     {"https://user@example.org/", false}, {"smb://host/share", false},
      {"https://exa mple.org", false},  {"", false},
  };
  for (auto [url, allowed] : table) EXPECT_EQ(url_in_scope(url, global_scope("opener")), allowed) << url;
}

TEST(OpenerScope, OpenPathTable) {
  const PathVariables vars{"/home/ann", "/opt/tesselyn/resources/"};
  const std::pair<const char*, bool> table[] = {
      {"/home/ann/.tesselyn", true},
      {"/home/ann/.tesselyn/", true},
      {"/home/ann/.tesselyn/logs/today.log", true},
      {"/home/ann/.tesselyn/./bin", true},
      {"/opt/tesselyn/resources/THIRD_PARTY_NOTICES.txt", true},
      {"/home/ann", false},
      {"/home/ann/.tesselyn/../.ssh/id_ed25519", false},
      {"/home/ann/.tesselyn-other", false},
      {"/home/ann/.tesselyn_", false},
      {"/home/ann/Documents", false},
      {"/opt/tesselyn/resources/other.txt", false},
      {"/opt/tesselyn/resources", false},
      {".tesselyn", false},
      {"~/.tesselyn", false},
      {"", false},
  };
  for (auto [path, allowed] : table) EXPECT_EQ(path_in_scope(path, command_scope(1), vars), allowed) << path;
}

TEST(OpenerScope, UnknownHomeAllowsNothing) {
  EXPECT_FALSE(path_in_scope("/.tesselyn", command_scope(1), PathVariables{"", "/opt/r"}));
  EXPECT_FALSE(path_in_scope("/home/ann/.tesselyn", global_scope("opener"), PathVariables{"/home/ann", ""}));
}

TEST(PathNormalising, Table) {
  const std::pair<const char*, const char*> table[] = {
      {"/a/b/../c", "/a/c"}, {"/a/./b/", "/a/b"}, {"/", "/"}, {"/../..", "/"}, {"//a//b", "/a/b"}};
  for (auto [in, out] : table) EXPECT_EQ(normal_absolute_path(in).value_or("<none>"), out) << in;
  EXPECT_FALSE(normal_absolute_path("a/b"));
  EXPECT_FALSE(normal_absolute_path(""));
}

}  // namespace
