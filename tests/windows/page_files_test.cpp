/*
 * Checks reading, replacing, appending and opening files against real files in a temporary folder.
 * Each test gets a folder of its own from the fixture, sets files up with the standard library and
 * calls the tested functions with UTF-8 paths. Results are read back through a plain stream, so
 * the tested reader does not vouch for the tested writers. Failures come back as text, and the
 * tests look for a telling part of it, not the whole message.
 */
#include "platform/windows/system/page_files.h"
#include "platform/plugins/page_files.h"

#include <gtest/gtest.h>
#include <io.h>

#include <fstream>

#include "platform/windows/system/wide_text.h"
#include "test_support.h"

namespace tesselyn::platform::windows {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The failure's text of a replacement, empty when it succeeded.
std::string replace_failure(const std::string& path, std::string_view text) {
  return platform::replace_whole_file(path, bytes_of(text)).error;
}

// Binary mode keeps "\r\n" as stored. A file that cannot be opened gives an empty string, so a
// comparison with expected text still fails.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PageFiles : public ::testing::Test {
 protected:
  // The letter outside ASCII makes the tests depend on a right conversion between UTF-8 and wide
  // text.
  test::TempFolder temp{L"-\u00fcber"};
  std::string at(const std::wstring& name) const { return to_utf8((temp.path() / name).native()); }
  fs::path path(const std::wstring& name) const { return temp.path() / name; }
};

TEST_F(PageFiles, ReadsRegularFilesOnly) {
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path(L"a.txt"), std::ios::binary) << "text\r\n";
  fs::create_directories(path(L"folder"));
  EXPECT_EQ(std::get<Bytes>(read_file_bytes(at(L"a.txt"))), bytes_of("text\r\n"));
  struct Case {
    std::string path;
    const char* says;
  };
  // a.txt exists, so the spellings with ":stream" and a final dot must be refused for their form,
  // not because a file is missing. Windows would otherwise drop the dot and open a.txt itself.
  const std::vector<Case> refused = {
      {at(L"folder"), "not a regular file"},
      {at(L"missing.txt"), "failed to read"},
      {at(L"a.txt") + ":stream", "not a path this system can use"},
      {at(L"a.txt."), "not a path this system can use"},
      {at(L"NUL"), "not a path this system can use"},
      {"\\\\.\\pipe\\x", "not a path this system can use"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    const auto read = read_file_bytes(c.path);
    // Must stop the test here: std::get below throws when the result holds bytes.
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_NE(std::get<std::string>(read).find(c.says), std::string::npos) << std::get<std::string>(read);
  }
}

TEST_F(PageFiles, ReplaceAndAppend) {
  EXPECT_EQ(replace_failure(at(L"new.txt"), "one"), "");
  EXPECT_EQ(contents(path(L"new.txt")), "one");
  EXPECT_EQ(replace_failure(at(L"new.txt"), "two"), "");
  EXPECT_EQ(contents(path(L"new.txt")), "two");
  EXPECT_EQ(append_file_bytes(at(L"new.txt"), bytes_of("+3")), std::nullopt);
  EXPECT_EQ(append_file_bytes(at(L"log.txt"), bytes_of("first")), std::nullopt);  // made when missing
  EXPECT_EQ(append_file_bytes(at(L"log.txt"), bytes_of(" second")), std::nullopt);
  EXPECT_EQ(contents(path(L"new.txt")), "two+3");
  EXPECT_EQ(contents(path(L"log.txt")), "first second");

  fs::create_directories(path(L"folder"));
  EXPECT_NE(replace_failure(at(L"folder"), "x").find("not a regular file"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(path(L"folder")));
  // An append gives a value only on failure, so true means refused.
  EXPECT_TRUE(append_file_bytes(at(L"folder"), bytes_of("x")));
  EXPECT_TRUE(append_file_bytes(at(L"new.txt:stream"), bytes_of("x")));
  EXPECT_EQ(contents(path(L"new.txt")), "two+3");
  // Nothing but the files themselves is left in the folder.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.path())) ++entries;
  // new.txt, log.txt and folder; a temporary file left by a replacement would make it four.
  EXPECT_EQ(entries, 3u);
}

TEST_F(PageFiles, OpenedWholeWriteReplacesOnlyOnCommit) {
  std::ofstream(path(L"doc.txt"), std::ios::binary) << "old";
  {
    auto opened = platform::open_file(at(L"doc.txt"), {.write = true, .truncate = true});
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<platform::OpenFile>>(opened));
    auto file = std::get<std::shared_ptr<platform::OpenFile>>(opened);
    ASSERT_TRUE(platform::write_all(file->fd, std::string_view("dropped")));
  }  // released without a commit: the page went away
  EXPECT_EQ(contents(path(L"doc.txt")), "old");

  auto file = std::get<std::shared_ptr<platform::OpenFile>>(
      platform::open_file(at(L"doc.txt"), {.write = true, .truncate = true}));
  ASSERT_TRUE(platform::write_all(file->fd, std::string_view("new")));
  // Written but not committed: the target's name still shows the old content.
  EXPECT_EQ(contents(path(L"doc.txt")), "old");
  const auto committed = platform::commit_temp(file->temp, file->target);
  EXPECT_TRUE(committed.ok()) << committed.error();
  file->fd = -1;
  EXPECT_EQ(contents(path(L"doc.txt")), "new");
}

TEST_F(PageFiles, OpenOptions) {
  std::ofstream(path(L"a.txt"), std::ios::binary) << "abc";
  using Options = platform::FileOpenOptions;
  struct Case {
    const char* name;
    std::wstring file;
    Options options;
    bool opens;
  };
  // The cases share one folder and run in order. None may change a.txt, whose three bytes are read
  // below, so "read and write" opens it without truncating.
  const std::vector<Case> cases = {
      {"read an existing file", L"a.txt", {.read = true}, true},
      {"read a missing file", L"missing.txt", {.read = true}, false},
      {"create_new over an existing file", L"a.txt", {.write = true, .create_new = true}, false},
      {"create_new of a new file", L"b.txt", {.write = true, .create_new = true}, true},
      {"truncate a missing file without create", L"c.txt", {.write = true, .truncate = true}, false},
      {"append creates", L"d.txt", {.append = true, .create = true}, true},
      {"read and write", L"a.txt", {.read = true, .write = true}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto opened = platform::open_file(at(c.file), c.options);
    EXPECT_EQ(std::holds_alternative<std::shared_ptr<platform::OpenFile>>(opened), c.opens);
  }

  auto reader = std::get<std::shared_ptr<platform::OpenFile>>(platform::open_file(at(L"a.txt"), {.read = true}));
  char buffer[8] = {};
  // The buffer has room for eight bytes, so a result of 3 shows that the file holds no more than
  // "abc".
  EXPECT_EQ(_read(reader->fd, buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");

  // The reader still has a.txt open, so this open also shows that reading does not lock out a
  // writer.
  auto appender = std::get<std::shared_ptr<platform::OpenFile>>(platform::open_file(at(L"a.txt"), {.append = true}));
  ASSERT_TRUE(platform::write_all(appender->fd, std::string_view("de")));
  // Releases the appender before the file is read back.
  appender.reset();
  EXPECT_EQ(contents(path(L"a.txt")), "abcde");

  fs::create_directories(path(L"folder"));
  const auto folder = platform::open_file(at(L"folder"), {.read = true});
  ASSERT_TRUE(std::holds_alternative<std::string>(folder));
  EXPECT_NE(std::get<std::string>(folder).find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace tesselyn::platform::windows
