/*
 * Checks that a file is replaced by way of a temporary file in the same folder, and that
 * unsuitable paths are turned away. create_temp_beside opens the temporary file, write_all fills
 * it, and then either commit_temp puts it in the target's place or discard_temp drops it. Starting
 * a replacement also clears away files that earlier, unfinished ones left for the same target. The
 * tests list the folder afterwards, so a leftover file fails them even when the target's contents
 * are right.
 */
#include "platform/backend/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>

#include "platform/windows/system/wide_text.h"
#include "test_support.h"

namespace tesselyn::platform {
namespace {

using tesselyn::platform::windows::to_utf8;
namespace fs = std::filesystem;

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives names without their folder, in no particular order, so a caller expecting several entries
// has to sort them or just count.
std::vector<fs::path> entries(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename());
  return found;
}

TEST(Files, ReplacementGoesThroughAFileBeside) {
  tesselyn::platform::windows::test::TempFolder temp(L"-\u00e9t\u00e9");
  const fs::path target = temp.path() / L"r\u00e9sum\u00e9.txt";
  std::ofstream(target, std::ios::binary) << "old";

  auto beside = create_temp_beside(to_utf8(target.native()), replacement_mode(to_utf8(target.native())));
  ASSERT_TRUE(beside.ok()) << beside.error();
  // Being in the target's own folder keeps both files on one volume, where a rename can replace
  // the target without copying its contents.
  EXPECT_EQ(fs::path(*tesselyn::platform::windows::to_wide(beside->path)).parent_path(), temp.path());
  ASSERT_TRUE(write_all(beside->fd, std::string_view("new text")));
  EXPECT_EQ(contents(target), "old");  // untouched until the commit
  const auto committed = commit_temp(*beside, to_utf8(target.native()));
  EXPECT_TRUE(committed.ok()) << committed.error();
  EXPECT_EQ(contents(target), "new text");
  // The single entry shows that the temporary file became the target and was not merely copied
  // onto it.
  EXPECT_EQ(entries(temp.path()), std::vector<fs::path>{target.filename()});

  // Discarded, nothing is left behind and the target stays.
  beside = create_temp_beside(to_utf8(target.native()), 0);
  ASSERT_TRUE(beside.ok());
  write_all(beside->fd, std::string_view("lost"));
  discard_temp(*beside);
  EXPECT_EQ(contents(target), "new text");
  EXPECT_EQ(entries(temp.path()), std::vector<fs::path>{target.filename()});

  // A folder at the target is not replaced, and the temporary file goes.
  const fs::path folder = temp.path() / L"folder";
  fs::create_directories(folder);
  beside = create_temp_beside(to_utf8(folder.native()), 0);
  ASSERT_TRUE(beside.ok());
  // The failed commit cleans up by itself: no discard_temp follows, and the two entries counted
  // below are the text file and the folder.
  EXPECT_FALSE(commit_temp(*beside, to_utf8(folder.native())).ok());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(entries(temp.path()).size(), 2u);
}

TEST(Files, TheNextReplacementRemovesWhatAnUnfinishedOneLeftBeside) {
  tesselyn::platform::windows::test::TempFolder temp;
  const fs::path target = temp.path() / L"notes.txt";
  const std::string target_text = to_utf8(target.native());
  // What an earlier run that ended in the middle of a replacement left.
  for (const wchar_t* stale : {L".notes.txt.tesselyn-123456", L".notes.txt.tesselyn-255255255255255255"})
    std::ofstream(temp.path() / stale, std::ios::binary) << "half";
  // Not ours to remove: other names, another target, a folder.
  const std::vector<fs::path> kept = {L".notes.txt.tesselyn-12345",  L".notes.txt.tesselyn-2552552552552552550",
                                      L".notes.txt.tesselyn-12a456", L"notes.txt.tesselyn-123456",
                                      L".other.txt.tesselyn-123456", L".notes.txt.update-123456"};
  // Each name misses the pattern in one way. The stale names end in 6 and 18 digits; these have 5
  // digits, 19 digits, a letter among the digits, no leading dot, another target's name, or
  // another word before the number.
  for (const auto& name : kept) std::ofstream(temp.path() / name, std::ios::binary) << "kept";
  // The name fits the pattern with its 6 digits, so it is kept only for being a folder.
  fs::create_directory(temp.path() / L".notes.txt.tesselyn-654321");

  // A replacement still being written when the next one starts keeps its file.
  auto first = create_temp_beside(target_text, 0);
  ASSERT_TRUE(first.ok()) << first.error();
  // This second start does its own clearing while the first file is still open, and must pass over
  // it although its name fits the pattern.
  auto second = create_temp_beside(target_text, 0);
  ASSERT_TRUE(second.ok()) << second.error();
  // Writing and committing only now proves that the first replacement is still usable after the
  // second one began.
  ASSERT_TRUE(write_all(first->fd, std::string_view("first")));
  const auto committed = commit_temp(*first, target_text);
  EXPECT_TRUE(committed.ok()) << committed.error();
  discard_temp(*second);
  EXPECT_EQ(contents(target), "first");

  // Both stale files are absent from this list, and so are the temporary files of the two
  // replacements.
  std::vector<fs::path> expected = kept;
  expected.push_back(L".notes.txt.tesselyn-654321");
  expected.push_back(target.filename());
  auto found = entries(temp.path());
  // Directory iteration has no set order, so both lists are sorted before they are compared.
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
}

TEST(Files, PathsTheGateRefusesAreNeitherReadNorWritten) {
  tesselyn::platform::windows::test::TempFolder temp;
  const std::string folder = temp.utf8();
  std::ofstream(temp.path() / L"a.txt", std::ios::binary) << "text";
  // The plain path works with either slash, which shows that the refusals below come from the form
  // of each path and not from the file.
  EXPECT_EQ(read_regular_file(folder + "\\a.txt"), "text");
  EXPECT_EQ(read_regular_file(folder + "/a.txt"), "text");
  // Windows would take "a.txt." for a.txt itself, and "a.txt:stream" for a second stream of the
  // same file. The last two depend on the current folder.
  for (const std::string& path : {folder + "\\a.txt:stream", folder + "\\a.txt.", folder + "\\NUL",
                                  std::string("\\\\.\\pipe\\x"), std::string("a.txt"), std::string("C:a.txt")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(read_regular_file(path), std::nullopt);
    EXPECT_FALSE(write_new_private_file(fs::path(*tesselyn::platform::windows::to_wide(path)), "x"));
    EXPECT_FALSE(create_temp_beside(path, 0).ok());
  }
  // None of the refused writes reached the real file under another spelling.
  EXPECT_EQ(contents(temp.path() / L"a.txt"), "text");
}

}  // namespace
}  // namespace tesselyn::platform
