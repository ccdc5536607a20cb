#include "platform/backend/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "platform/windows/wide_text.h"
#include "test_support.h"

namespace tesselyn::platform {
namespace {

using tesselyn::windows::to_utf8;
namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> entries(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename());
  return found;
}

TEST(Files, ReplacementGoesThroughAFileBeside) {
  tesselyn::windows::test::TempFolder temp(L"-\u00e9t\u00e9");
  const fs::path target = temp.path() / L"r\u00e9sum\u00e9.txt";
  std::ofstream(target, std::ios::binary) << "old";

  std::string error;
  auto beside = create_temp_beside(to_utf8(target.native()), replacement_mode(to_utf8(target.native())), error);
  ASSERT_TRUE(beside) << error;
  EXPECT_EQ(fs::path(*tesselyn::windows::to_wide(beside->path)).parent_path(), temp.path());
  ASSERT_TRUE(write_all(beside->fd, std::string_view("new text")));
  EXPECT_EQ(contents(target), "old");  // untouched until the commit
  EXPECT_EQ(commit_temp(*beside, to_utf8(target.native())), std::nullopt);
  EXPECT_EQ(contents(target), "new text");
  EXPECT_EQ(entries(temp.path()), std::vector<fs::path>{target.filename()});

  // Discarded, nothing is left behind and the target stays.
  beside = create_temp_beside(to_utf8(target.native()), 0, error);
  ASSERT_TRUE(beside);
  write_all(beside->fd, std::string_view("lost"));
  discard_temp(*beside);
  EXPECT_EQ(contents(target), "new text");
  EXPECT_EQ(entries(temp.path()), std::vector<fs::path>{target.filename()});

  // A folder at the target is not replaced, and the temporary file goes.
  const fs::path folder = temp.path() / L"folder";
  fs::create_directories(folder);
  beside = create_temp_beside(to_utf8(folder.native()), 0, error);
  ASSERT_TRUE(beside);
  EXPECT_TRUE(commit_temp(*beside, to_utf8(folder.native())));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(entries(temp.path()).size(), 2u);
}

TEST(Files, PathsTheGateRefusesAreNeitherReadNorWritten) {
  tesselyn::windows::test::TempFolder temp;
  const std::string folder = temp.utf8();
  std::ofstream(temp.path() / L"a.txt", std::ios::binary) << "text";
  EXPECT_EQ(read_regular_file(folder + "\\a.txt"), "text");
  EXPECT_EQ(read_regular_file(folder + "/a.txt"), "text");
  for (const std::string& path : {folder + "\\a.txt:stream", folder + "\\a.txt.", folder + "\\NUL",
                                  std::string("\\\\.\\pipe\\x"), std::string("a.txt"), std::string("C:a.txt")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(read_regular_file(path), std::nullopt);
    EXPECT_FALSE(write_new_private_file(fs::path(*tesselyn::windows::to_wide(path)), "x"));
    std::string error;
    EXPECT_FALSE(create_temp_beside(path, 0, error));
  }
  EXPECT_EQ(contents(temp.path() / L"a.txt"), "text");
}

}  // namespace
}  // namespace tesselyn::platform
