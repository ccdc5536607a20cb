#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "config/permissions.h"
#include "platform/plugins/path_scope.h"
#include "platform/plugins/url_scope.h"

namespace {

using namespace tesselyn::config;
using namespace tesselyn::platform;

const PathRules kPosix{PathStyle::posix, nullptr};

// What the short names of a Windows machine stand for: only these exist on it.
std::optional<std::string> known_long_name(const std::string& path) {
  static const std::map<std::string, std::string> names = {
      {"C:\\PROGRA~1", "C:\\Program Files"},
      {"C:\\Users\\ANNSMI~1", "C:\\Users\\Ann Smith"},
      {"C:\\Users\\ANNSMI~1\\TESSEL~1", "C:\\Users\\Ann Smith\\.tesselyn"},
      {"C:\\Users\\ANNSMI~1\\TESSEL~2", "C:\\Users\\Ann Smith\\.tesselyn-other"},
      {"C:\\Users\\Ann Smith\\.tesselyn\\backup~1.log", "C:\\Users\\Ann Smith\\.tesselyn\\backup~1.log"},
      {"C:\\Program Files\\Tesselyn\\THIRD_~1.TXT", "C:\\Program Files\\Tesselyn\\THIRD_PARTY_NOTICES.txt"},
      {"C:\\Program Files\\Tesselyn\\OTHER-~1.TXT", "C:\\Program Files\\Tesselyn\\other-notes.txt"},
  };
  auto it = names.find(path);
  return it == names.end() ? std::nullopt : std::optional<std::string>(it->second);
}

const PathRules kWindows{PathStyle::windows, known_long_name};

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
  for (auto [path, allowed] : table) EXPECT_EQ(path_in_scope(path, command_scope(1), vars, kPosix), allowed) << path;
}

TEST(OpenerScope, UnknownHomeAllowsNothing) {
  EXPECT_FALSE(path_in_scope("/.tesselyn", command_scope(1), PathVariables{"", "/opt/r"}, kPosix));
  EXPECT_FALSE(path_in_scope("/home/ann/.tesselyn", global_scope("opener"), PathVariables{"/home/ann", ""}, kPosix));
  EXPECT_FALSE(path_in_scope("C:\\.tesselyn", command_scope(1), PathVariables{"", "C:\\r"}, kWindows));
  EXPECT_FALSE(path_in_scope("C:\\Ann\\.tesselyn", command_scope(1), PathVariables{"Ann", "C:\\r"}, kWindows));
  EXPECT_FALSE(path_in_scope("C:\\Ann\\.tesselyn", command_scope(1), PathVariables{"C:Ann", "C:\\r"}, kWindows));
}

TEST(OpenerScope, WindowsOpenPathTable) {
  const PathVariables vars{"C:\\Users\\Ann Smith", "C:\\Program Files\\Tesselyn\\"};
  const std::pair<const char*, bool> table[] = {
      {"C:\\Users\\Ann Smith\\.tesselyn", true},
      {"C:\\Users\\Ann Smith\\.tesselyn\\", true},
      {"C:\\Users\\Ann Smith\\.tesselyn\\logs\\today.log", true},
      {"c:\\users\\ann smith\\.TESSELYN\\Logs\\today.log", true},
      {"C:/Users/Ann Smith/.tesselyn/logs\\today.log", true},
      {"C:\\Users\\Ann Smith\\.tesselyn\\.\\bin", true},
      {"C:\\Users\\Ann Smith\\.tesselyn\\logs\\..\\bin", true},
      {"\\\\?\\C:\\Users\\Ann Smith\\.tesselyn\\bin", true},
      {"C:\\Users\\ANNSMI~1\\.tesselyn\\a.log", true},
      {"C:\\Users\\ANNSMI~1\\TESSEL~1", true},
      {"C:\\Users\\Ann Smith\\.tesselyn\\backup~1.log", true},
      {"C:\\Program Files\\Tesselyn\\THIRD_PARTY_NOTICES.txt", true},
      {"C:\\Program Files\\Tesselyn\\third_party_notices.TXT", true},
      {"C:\\PROGRA~1\\Tesselyn\\THIRD_PARTY_NOTICES.txt", true},
      {"C:\\Program Files\\Tesselyn\\THIRD_~1.TXT", true},
      // Outside the scope, or named so that Win32 would read something else.
      {"C:\\Users\\Ann Smith", false},
      {"C:\\Users\\Ann Smith\\.tesselyn\\..\\.ssh\\id_ed25519", false},
      {"C:\\Users\\Ann Smith\\.tesselyn\\..\\..\\..\\..\\x", false},
      {"C:\\Users\\Ann Smith\\.tesselyn-other", false},
      {"C:\\Users\\ANNSMI~1\\TESSEL~2", false},
      {"C:\\Program Files\\Tesselyn\\OTHER-~1.TXT", false},
      {"C:\\Program Files\\Tesselyn\\other-notes.txt", false},
      {"C:\\Users\\ANNSMI~2\\.tesselyn", false},
      {"C:\\Users\\Ann Smith\\.tesselyn\\new~1\\x", false},
      {"C:.tesselyn", false},
      {"C:Users\\Ann Smith\\.tesselyn", false},
      {"\\Users\\Ann Smith\\.tesselyn", false},
      {"D:\\Users\\Ann Smith\\.tesselyn", false},
      {"\\\\server\\share\\Users\\Ann Smith\\.tesselyn", false},
      {"\\\\?\\UNC\\server\\share\\.tesselyn", false},
      {"\\\\.\\C:\\Users\\Ann Smith\\.tesselyn", false},
      {"//./C:/Users/Ann Smith/.tesselyn", false},
      {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\Users\\Ann Smith\\.tesselyn", false},
      {"C:\\Users\\Ann Smith\\.tesselyn\\NUL", false},
      {"C:\\Users\\Ann Smith\\.tesselyn\\con.txt", false},
      {"C:\\Users\\Ann Smith\\.tesselyn\\COM1", false},
      {"C:\\Users\\Ann Smith\\.tesselyn\\Lpt1.log", false},
      {"C:\\Users\\Ann Smith\\.tesselyn\\a.txt:stream", false},
      {"C:\\Users\\Ann Smith\\.tesselyn:stream", false},
      {"C:\\Program Files\\Tesselyn\\THIRD_PARTY_NOTICES.txt::$DATA", false},
      {"C:\\Users\\Ann Smith\\.tesselyn.\\a", false},
      {"C:\\Users\\Ann Smith\\.tesselyn \\a", false},
      {"C:\\Program Files\\Tesselyn\\THIRD_PARTY_NOTICES.txt.", false},
      {"C:\\Program Files\\Tesselyn\\THIRD_PARTY_NOTICES.txt ", false},
      {"/home/ann/.tesselyn", false},
      {".tesselyn", false},
      {"~\\.tesselyn", false},
      {"", false},
  };
  for (auto [path, allowed] : table) EXPECT_EQ(path_in_scope(path, command_scope(1), vars, kWindows), allowed) << path;
}

TEST(OpenerScope, WindowsVariablesNormaliseLikeThePath) {
  // A profile folder written with "/", in lower case, with a trailing separator or short names.
  for (const char* home : {"c:/users/ann smith/", "C:\\Users\\ANNSMI~1", "\\\\?\\C:\\Users\\Ann Smith"}) {
    const PathVariables vars{home, "C:\\r"};
    EXPECT_TRUE(path_in_scope("C:\\Users\\Ann Smith\\.tesselyn\\x", command_scope(1), vars, kWindows)) << home;
    EXPECT_FALSE(path_in_scope("C:\\Users\\Ann Smith\\x", command_scope(1), vars, kWindows)) << home;
  }
  // A profile folder on a share: its own root, and no short names asked for there.
  const PathVariables share{"\\\\fs\\homes\\ann", "C:\\r"};
  EXPECT_TRUE(path_in_scope("//FS/Homes/ann/.tesselyn/x", command_scope(1), share, kWindows));
  EXPECT_FALSE(path_in_scope("C:\\ann\\.tesselyn\\x", command_scope(1), share, kWindows));
  EXPECT_FALSE(path_in_scope("\\\\fs\\other\\ann\\.tesselyn", command_scope(1), share, kWindows));
}

TEST(PathScope, WindowsPatternsWithDrivesAndSharesIgnoreLetterCase) {
  const Json allow = Json::array({Json{{"path", "C:\\Users\\Me\\Docs\\**"}}, Json{{"path", "d:/Shared/*.txt"}},
                                  Json{{"path", "//Server/Share/Team/**"}}});
  const std::pair<const char*, bool> table[] = {
      {"c:\\users\\me\\docs\\a.txt", true},
      {"C:/USERS/ME/DOCS/sub/b.md", true},
      {"C:\\Users\\Me\\Docs", true},
      {"D:\\shared\\notes.TXT", true},
      {"\\\\server\\share\\team\\plan.doc", true},
      {"\\\\?\\UNC\\SERVER\\SHARE\\Team\\x", true},
      {"C:\\Users\\Me\\Documents\\a.txt", false},
      {"C:\\Users\\Me\\Docs\\..\\Secret\\a.txt", false},
      {"C:\\Users\\Me\\Docs\\a.txt:hidden", false},
      {"D:\\Shared\\sub\\notes.txt", false},
      {"D:\\Shared\\.notes.txt", false},
      {"E:\\Users\\Me\\Docs\\a.txt", false},
      {"\\\\server\\other\\Team\\x", false},
      {"\\\\server\\share\\Teams\\x", false},
      {"\\\\server\\share\\Team\\PROGRA~1", false},
      {"\\Users\\Me\\Docs\\a.txt", false},
  };
  for (auto [path, allowed] : table) EXPECT_EQ(path_in_scope(path, allow, PathVariables{}, kWindows), allowed) << path;
  // The same patterns read the POSIX way name nothing on a drive.
  EXPECT_FALSE(path_in_scope("/c:/users/me/docs/a.txt", allow, PathVariables{}, kPosix));
}

TEST(PathNormalising, Table) {
  const std::pair<const char*, const char*> table[] = {
      {"/a/b/../c", "/a/c"}, {"/a/./b/", "/a/b"}, {"/", "/"}, {"/../..", "/"}, {"//a//b", "/a/b"},
      {"/a\\b/c", "/a\\b/c"}};
  for (auto [in, out] : table) EXPECT_EQ(normal_absolute_path(in, kPosix).value_or("<none>"), out) << in;
  EXPECT_FALSE(normal_absolute_path("a/b", kPosix));
  EXPECT_FALSE(normal_absolute_path("", kPosix));
  EXPECT_FALSE(normal_absolute_path(std::string_view("/a\0b", 4), kPosix));
}

TEST(PathNormalising, WindowsTable) {
  const std::pair<const char*, const char*> table[] = {
      {"C:/a/b/../c", "C:\\a\\c"},
      {"c:\\a\\.\\b\\", "C:\\a\\b"},
      {"C:\\", "C:\\"},
      {"\\\\?\\C:\\a", "C:\\a"},
      {"//server/share/a/../b", "\\\\server\\share\\b"},
      {"C:\\PROGRA~1\\Tesselyn\\new.txt", "C:\\Program Files\\Tesselyn\\new.txt"},
      {"C:\\Users\\ANNSMI~1\\TESSEL~1\\logs", "C:\\Users\\Ann Smith\\.tesselyn\\logs"},
      {"C:\\Users\\Ann Smith\\.tesselyn\\backup~1.log", "C:\\Users\\Ann Smith\\.tesselyn\\backup~1.log"},
      {"C:\\a\\b~c\\~d\\x~", "C:\\a\\b~c\\~d\\x~"},
      {"C:\\/a", "C:\\a"},
      {"C:\\..", "<none>"},
      {"C:a", "<none>"},
      {"\\a", "<none>"},
      {"/a/b", "<none>"},
      {"C:\\a\\nul", "<none>"},
      {"C:\\a:b", "<none>"},
      {"C:\\a.", "<none>"},
      {"C:\\MISSIN~1\\a", "<none>"},
      {"\\\\server\\share\\PROGRA~1", "<none>"},
  };
  for (auto [in, out] : table) EXPECT_EQ(normal_absolute_path(in, kWindows).value_or("<none>"), out) << in;
}

TEST(PathNormalising, ShortNamesAreAskedForOnDrivesOnlyAndRefusedWithNobodyToAsk) {
  std::vector<std::string> asked;
  const PathRules recording{PathStyle::windows, [&](const std::string& path) {
                              asked.push_back(path);
                              return known_long_name(path);
                            }};
  EXPECT_EQ(normal_absolute_path("C:\\PROGRA~1\\Tesselyn\\a\\..\\b.txt", recording),
            std::optional<std::string>("C:\\Program Files\\Tesselyn\\b.txt"));
  EXPECT_FALSE(normal_absolute_path("\\\\server\\share\\PROGRA~1", recording));
  EXPECT_EQ(asked, std::vector<std::string>{"C:\\PROGRA~1"});

  const PathRules nobody{PathStyle::windows, nullptr};
  EXPECT_FALSE(normal_absolute_path("C:\\PROGRA~1", nobody));
  EXPECT_EQ(normal_absolute_path("C:\\Program Files", nobody), std::optional<std::string>("C:\\Program Files"));

  // An answer that is itself no normal path is refused, never trusted.
  const PathRules odd{PathStyle::windows, [](const std::string&) { return std::optional<std::string>("C:\\a\\NUL"); }};
  EXPECT_FALSE(normal_absolute_path("C:\\PROGRA~1\\x", odd));
}

TEST(PathNormalising, IdentityIgnoresLetterCaseOnWindowsOnly) {
  EXPECT_EQ(path_identity("C:\\Users\\Ann\\A.txt", PathStyle::windows), path_identity("C:\\users\\ann\\a.TXT", PathStyle::windows));
  EXPECT_NE(path_identity("/home/ann/A.txt", PathStyle::posix), path_identity("/home/ann/a.txt", PathStyle::posix));
}

// This system reads its own paths by its own rules.
TEST(PathNormalising, ThisSystemsRules) {
#ifdef _WIN32
  EXPECT_EQ(system_path_rules().style, PathStyle::windows);
  EXPECT_EQ(normal_absolute_path("c:/a/../b"), std::optional<std::string>("C:\\b"));
  EXPECT_FALSE(normal_absolute_path("/a/b"));
#else
  EXPECT_EQ(system_path_rules().style, PathStyle::posix);
  EXPECT_EQ(normal_absolute_path("/a/b/../c"), std::optional<std::string>("/a/c"));
  EXPECT_FALSE(normal_absolute_path("C:\\a"));
  EXPECT_TRUE(path_in_scope("/home/ann/.tesselyn/x", command_scope(1), PathVariables{"/home/ann", "/opt/r"}));
#endif
}

}  // namespace
