/*
 * Feeds hand-written JSON text to read_manifest, together with a running version and a target
 * name, and checks what comes back. A missing update has two meanings that the table keeps apart:
 * with an empty error there is nothing newer to offer, with a text the manifest could not be used.
 * Neither network nor files take part.
 */
#include <gtest/gtest.h>

#include "platform/updater/manifest.h"

using tesselyn::updater::read_manifest;

namespace {

// `platforms` goes in as raw JSON, not as a quoted string, so callers must pass a complete JSON
// value.
std::string manifest(const std::string& version, const std::string& platforms) {
  return R"({"version":")" + version + R"(","notes":"Faster start","pub_date":"2026-12-01T10:00:00Z","platforms":)" +
         platforms + "}";
}

const std::string linux_entry = R"({"linux-x86_64":{"url":"https://updates.example/t.AppImage","signature":"c2ln"}})";

}  // namespace

TEST(UpdaterManifest, FindsOnlyNewerPackagesForThisTarget) {
  auto found = read_manifest(manifest("1.3.0", linux_entry), "1.2.9", "linux-x86_64");
  ASSERT_TRUE(found.update.has_value()) << found.error;
  EXPECT_EQ(found.update->version, "1.3.0");
  EXPECT_EQ(found.update->current_version, "1.2.9");
  EXPECT_EQ(found.update->notes, "Faster start");
  EXPECT_EQ(found.update->date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(found.update->url, "https://updates.example/t.AppImage");
  EXPECT_EQ(found.update->signature, "c2ln");
  // `raw` holds the whole parsed manifest, not just the entry of the chosen target.
  EXPECT_EQ(found.update->raw["platforms"]["linux-x86_64"]["signature"], "c2ln");

  struct Case { const char* name; std::string body; const char* current; const char* error; };
  // The first three rows are normal outcomes: 1.2.9-rc.1, for example, ranks below 1.2.9, so a
  // user of the release is not offered it.
  std::vector<Case> cases = {
      {"equal version", manifest("1.2.9", linux_entry), "1.2.9", ""},
      {"older version", manifest("1.2.0", linux_entry), "1.2.9", ""},
      {"pre-release of the same version", manifest("1.2.9-rc.1", linux_entry), "1.2.9", ""},
      {"not JSON", "{\"version\":", "1.0.0", "not a JSON object"},
      {"an array", "[1,2]", "1.0.0", "not a JSON object"},
      {"no version", R"({"platforms":{}})", "1.0.0", "no valid version"},
      {"bad version", manifest("latest", linux_entry), "1.0.0", "no valid version"},
      {"no platforms", R"({"version":"2.0.0"})", "1.0.0", "lists no platforms"},
      {"other target only", manifest("2.0.0", R"({"windows-x86_64":{"url":"https://x/y","signature":"s"}})"), "1.0.0",
       "no package for linux-x86_64"},
      {"plain http package", manifest("2.0.0", R"({"linux-x86_64":{"url":"http://x/y","signature":"s"}})"), "1.0.0",
       "not an https address"},
      {"no signature", manifest("2.0.0", R"({"linux-x86_64":{"url":"https://x/y"}})"), "1.0.0", "no signature"},
  };
  for (const auto& c : cases) {
    auto r = read_manifest(c.body, c.current, "linux-x86_64");
    EXPECT_FALSE(r.update.has_value()) << c.name;
    // An empty fragment would be found at position 0 of whatever error came back, so the quiet
    // rows need a check of their own.
    if (*c.error == '\0')
      EXPECT_TRUE(r.error.empty()) << c.name << ": " << r.error;
    else
      EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
  }
}
