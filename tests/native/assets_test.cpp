/*
 * Tests looking up, unpacking and serving embedded web files, and the content security policy sent
 * with HTML pages. Most tests use a small table made by Fixture, which compresses its entries as
 * the embed tool does. The last two read the tables built into the program and check that keys,
 * sizes and script hashes agree with the stored bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "asset_test_support.h"
#include "base/base64.h"
#include "config/csp.h"
#include "platform/assets.h"

using namespace tesselyn::platform;

namespace {

// Gives the form a policy uses, single quotes included; the 32 digest bytes become 44 base64
// characters.
std::string hash_source(const std::string& text) {
  const auto digest = tesselyn::test::sha256(text);
  return "'sha256-" + tesselyn::base64_encode({digest.begin(), digest.end()}) + "'";
}

// A small table built the way the generator builds it: sorted keys, compressed bytes.
struct Fixture {
  // The table entries hold raw pointers into `keys` and `stored`, so these must stay unchanged
  // while the table is in use. A copied Fixture would still point into the original.
  std::vector<std::string> keys;
  std::vector<std::string> stored;
  std::vector<std::string> plain;
  std::vector<EmbeddedFile> files;
  EmbeddedAssets assets;

  explicit Fixture(std::vector<std::pair<std::string, std::string>> entries) {
    std::sort(entries.begin(), entries.end());
    for (auto& [key, text] : entries) {
      keys.push_back(key);
      plain.push_back(text);
      stored.push_back(tesselyn::test::compress_like_embed_tool(text));
    }
    // A separate pass, because a growing vector moves its strings, and the pointers to short ones
    // would then dangle.
    for (size_t i = 0; i < keys.size(); ++i)
      files.push_back({keys[i].c_str(), reinterpret_cast<const unsigned char*>(stored[i].data()), stored[i].size(),
                       plain[i].size()});
    assets.files = files;
    // Deliberately out of order, so a test can tell that the policy keeps the order of the list.
    assets.script_hashes = {"'sha256-B='", "'sha256-A='"};
  }
};

// Gives the same text on each call, a little over 200,000 bytes. The multiplication comes first:
// for i = 13, 102947 % 100003 gives 2944. The largest product, about 158 million, fits an int.
std::string big_text() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i * 7919 % 100003) + "\n";
  return text;
}

}  // namespace

TEST(Assets, LookupIsExactAndDecompressesEachTime) {
  Fixture f({{"/index.html", "<p>hi</p>"}, {"/assets/app.js", "console.log(1)"}, {"/big.txt", big_text()}});
  EXPECT_EQ(asset_bytes(f.assets, "/assets/app.js"), "console.log(1)");
  EXPECT_EQ(asset_bytes(f.assets, "/big.txt"), big_text()) << "input larger than one work buffer";
  // Near misses: other case, no leading slash, a trailing space, a bare folder and a cut name.
  // This lookup has no fallbacks; those belong to serve_asset.
  for (const char* miss : {"/assets/APP.js", "assets/app.js", "/assets/app.js ", "/assets", "", "/index"})
    EXPECT_FALSE(asset_bytes(f.assets, miss).has_value()) << miss;
}

TEST(Assets, DamagedEntryIsNotServed) {
  Fixture f({{"/a.js", big_text()}});
  // (Brotli carries no checksum, so a changed byte is not among these: it may decode to other text.)
  const std::string good = f.stored[0];
  ASSERT_EQ(asset_bytes(f.assets, "/a.js"), big_text());
  // The table still states the full plain size, so each case is a mismatch that unpacking must
  // notice. The stray byte matters because the stream before it is whole and would decode
  // correctly.
  const struct {
    const char* name;
    std::string stored;
  } cases[] = {
      {"empty", ""},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"followed by a stray byte", good + "x"},
      {"not compressed at all", "this is not compressed at all"},
  };
  for (const auto& c : cases) {
    // `assets.files` looks at this vector rather than holding a copy, so the change reaches the
    // lookup.
    f.files[0].data = reinterpret_cast<const unsigned char*>(c.stored.data());
    f.files[0].stored_size = c.stored.size();
    EXPECT_FALSE(asset_bytes(f.assets, "/a.js").has_value()) << c.name;
  }
}

// An empty path or "/" means the index page. Other paths are found as they are, with ".html"
// added, or as a folder with "/index.html". "/assets" misses because none of the three exists,
// although files lie below it.
TEST(Assets, ServingFallbacksAndContentTypes) {
  Fixture f({{"/index.html", "root"}, {"/about.html", "about"}, {"/docs/index.html", "docs"},
             {"/assets/app.js", "js"}, {"/assets/app.css", "css"}, {"/font.woff2", "w"}});
  struct Case {
    const char* path;
    const char* key;
    const char* type;
  } cases[] = {
      {"", "/index.html", "text/html"},          {"/", "/index.html", "text/html"},
      {"/about", "/about.html", "text/html"},    {"/docs", "/docs/index.html", "text/html"},
      {"/assets/app.js", "/assets/app.js", "text/javascript"},
      {"/assets/app.css", "/assets/app.css", "text/css"},
      {"/font.woff2", "/font.woff2", "font/woff2"},
  };
  for (const auto& c : cases) {
    auto served = serve_asset(f.assets, c.path, "script-src 'self'");
    ASSERT_TRUE(served.has_value()) << c.path;
    EXPECT_EQ(served->key, c.key);
    EXPECT_EQ(served->content_type, c.type);
    // The policy must be there for HTML and empty for every other type.
    EXPECT_EQ(served->content_security_policy.empty(), std::string(c.type) != "text/html") << c.path;
  }
  for (const char* miss : {"/nothing", "/assets", "/ABOUT", "/assets/app.js/"})
    EXPECT_FALSE(serve_asset(f.assets, miss, "").has_value()) << miss;
}

TEST(Assets, HtmlAnswersCarryThePolicyWithTheScriptHashesAndThePagesInlineHashes) {
  Fixture f({{"/index.html", "root"}, {"/other.html", "other"}});
  f.assets.inline_script_hashes = {{"/other.html", {"'sha256-I='"}}};
  auto index = serve_asset(f.assets, "/", std::string(tesselyn::config::kContentSecurityPolicy));
  ASSERT_TRUE(index);
  // The closing semicolon shows that the hashes went inside the script-src directive, straight
  // after 'self'.
  EXPECT_NE(index->content_security_policy.find("script-src 'self' 'sha256-B=' 'sha256-A=';"), std::string::npos);
  // Inline hashes belong to one page and must not widen the policy of another.
  EXPECT_EQ(index->content_security_policy.find("'sha256-I='"), std::string::npos);
  auto other = serve_asset(f.assets, "/other", "script-src 'self'");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->content_security_policy, "script-src 'self' 'sha256-B=' 'sha256-A=' 'sha256-I='");
}

TEST(Assets, EmbeddedWebApplicationMatchesItsHashList) {
  const EmbeddedAssets web = web_assets();
  ASSERT_TRUE(web.compressed);
  auto page = serve_asset(web, "/", std::string(tesselyn::config::kContentSecurityPolicy));
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->content_type, "text/html");
  EXPECT_NE(page->bytes.find("<title>Tesselyn</title>"), std::string::npos);

  std::vector<std::string> computed;
  std::string previous;
  for (const auto& file : web.files) {
    EXPECT_LT(previous, std::string(file.key)) << "keys are sorted and unique";
    previous = file.key;
    auto bytes = asset_bytes(web, file.key);
    ASSERT_TRUE(bytes.has_value()) << file.key;
    EXPECT_EQ(bytes->size(), file.plain_size) << file.key;
    const std::string key = file.key;
    // The length test comes first because size() - 3 would wrap round for a shorter key, and
    // compare would throw.
    if (key.size() > 3 && key.compare(key.size() - 3, 3, ".js") == 0) computed.push_back(hash_source(*bytes));
  }
  std::sort(computed.begin(), computed.end());
  // Only the computed side is sorted here, so the embedded list must itself be sorted and hold one
  // hash for each script file, no more and no fewer.
  EXPECT_EQ(computed, web.script_hashes);
  for (const auto& hash : web.script_hashes) EXPECT_NE(page->content_security_policy.find(hash), std::string::npos);

  bool index_listed = false;
  for (const auto& [page_key, hashes] : web.inline_script_hashes)
    if (page_key == "/index.html") {
      index_listed = true;
      EXPECT_TRUE(hashes.empty()) << "the page has no inline script";
    }
  // The index page must appear in the list even though it has no hashes, so a missing page isn't
  // mistaken for one without inline scripts.
  EXPECT_TRUE(index_listed);
}

TEST(Assets, IconsAreStoredAsTheyAre) {
  const EmbeddedAssets icons = icon_files();
  EXPECT_FALSE(icons.compressed);
  for (const char* key : {"/32x32.png", "/128x128.png", "/128x128@2x.png"}) {
    auto bytes = asset_bytes(icons, key);
    ASSERT_TRUE(bytes.has_value()) << key;
    // A PNG file carries these letters in bytes 1 to 3 of its signature, so finding them shows the
    // data was returned without unpacking.
    EXPECT_EQ(bytes->substr(1, 3), "PNG") << key;
  }
}
