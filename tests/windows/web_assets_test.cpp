// The Windows build's table of the web application: every file of the web build is in it under
// its path, and the lookup gives back exactly its bytes; a damaged entry yields nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/assets.h"
#include "platform/backend/asset_table.h"

namespace fs = std::filesystem;
using tesselyn::platform::decompress_asset;

namespace {

// Binary mode matters on Windows: text mode would turn CR LF into LF, and both the bytes and the
// length would then differ from the table's.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the marker "<nothing>" in place of a failed inflation, so that a failure can't be mistaken
// for an entry that inflates to an empty string.
std::string inflate(const std::string& stored) {
  auto plain = decompress_asset(reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
  return plain ? *plain : std::string("<nothing>");
}

// Walks the table from front to back, so it finds a key even when the table is out of order. The
// result points at the table's own entry, or is null when the key is absent.
const tesselyn::platform::EmbeddedFile* find(const tesselyn::platform::EmbeddedAssets& assets,
                                             const std::string& key) {
  for (const auto& file : assets.files)
    if (key == file.key) return &file;
  return nullptr;
}

TEST(WindowsWebAssets, EveryFileOfTheWebBuildInflatesToItsBytes) {
  const auto assets = tesselyn::platform::web_assets();
  ASSERT_TRUE(assets.compressed);
  std::size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(TESSELYN_WEB_DIST)) {
    if (!item.is_regular_file()) continue;
    ++files;
    // Keys start with a slash and use forward slashes: the file `assets\app.js` below the build
    // folder is looked up as "/assets/app.js".
    const std::string key = "/" + fs::relative(item.path(), TESSELYN_WEB_DIST).generic_string();
    SCOPED_TRACE(key);
    const auto* file = find(assets, key);
    // Fatal, because `file` is dereferenced below.
    ASSERT_NE(file, nullptr);
    const std::string plain = read_file(item.path());
    const auto looked_up = tesselyn::platform::asset_bytes(assets, key);
    ASSERT_TRUE(looked_up.has_value());
    EXPECT_EQ(*looked_up, plain);
    EXPECT_EQ(file->plain_size, plain.size());
  }
  // Without this an empty build folder would pass, since the loop would have checked nothing.
  EXPECT_GT(files, 0u);
  // Every file has its own key and was found above, so equal counts also rule out entries that are
  // left over or listed twice.
  EXPECT_EQ(assets.files.size(), files);
  EXPECT_TRUE(std::is_sorted(assets.files.begin(), assets.files.end(),
                             [](const auto& a, const auto& b) { return std::string(a.key) < b.key; }))
      << "the lookup searches the keys by halves";
  // The page is there, with the hash of every script for the policy.
  EXPECT_NE(find(assets, "/index.html"), nullptr);
  const auto scripts = std::count_if(assets.files.begin(), assets.files.end(), [](const auto& f) {
    return std::string(f.key).ends_with(".js");
  });
  EXPECT_EQ(assets.script_hashes.size(), static_cast<std::size_t>(scripts));
}

TEST(WindowsWebAssets, DamagedEntriesInflateToNothing) {
  const auto assets = tesselyn::platform::web_assets();
  const auto* page = find(assets, "/index.html");
  ASSERT_NE(page, nullptr);
  // The size is passed explicitly because compressed data may hold zero bytes, where a plain C
  // string would end.
  const std::string good(reinterpret_cast<const char*>(page->data), page->stored_size);
  // Shows that the undamaged copy inflates, so that the failures below come from the damage alone.
  ASSERT_EQ(inflate(good).size(), page->plain_size);

  std::string flipped = good;
  // XOR with a value other than zero changes the byte whatever it was.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
  const struct {
    const char* name;
    std::string stored;
  } cases[] = {
      {"empty", ""},
      {"truncated by one byte", good.substr(0, good.size() - 1)},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"followed by a stray byte", good + "x"},
      {"a byte changed", flipped},
      {"not compressed at all", "<!doctype html>"},
  };
  // Both a missing last byte and an extra one must fail: the compressed data has to end exactly
  // where the entry ends, and no partly inflated text may come back.
  for (const auto& c : cases) EXPECT_EQ(inflate(c.stored), "<nothing>") << c.name;
}

TEST(WindowsWebAssets, LargeEntriesInflateAcrossManyWorkBuffers) {
  // The largest entry spans many 4,096-byte input and output steps.
  const auto assets = tesselyn::platform::web_assets();
  const auto largest = std::max_element(assets.files.begin(), assets.files.end(),
                                        [](const auto& a, const auto& b) { return a.plain_size < b.plain_size; });
  // An empty table gives `end()`, which must not be dereferenced below.
  ASSERT_NE(largest, assets.files.end());
  const auto plain = decompress_asset(largest->data, largest->stored_size);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->size(), largest->plain_size);
  // The key's leading slash makes it a rooted path, and joining that would discard the build
  // folder; `relative_path()` drops the slash first.
  EXPECT_EQ(*plain, read_file(fs::path(TESSELYN_WEB_DIST) / fs::path(largest->key).relative_path()));
}

}  // namespace
