// What the Windows tests share: files beside the test program, and private temporary folders.
#pragma once

#include <filesystem>
#include <string>

namespace tesselyn::platform::windows::test {

// A file in the test program's own folder (the fake tool is built there), as UTF-8.
std::string beside_test_program(const std::wstring& name);

// Returns once `file` is there and holds something, looking again at each change in its folder:
// for a file that another program (one Wine does not wait for, or a detached one) writes whole.
// A file that never comes holds the test until its time-out. False when the folder cannot be watched.
bool wait_for_file(const std::filesystem::path& file);

// A new empty folder of this test alone, removed with everything in it at the end of its scope.
class TempFolder {
 public:
  explicit TempFolder(const std::wstring& suffix = L"");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string utf8() const;

 private:
  std::filesystem::path path_;
};

}  // namespace tesselyn::platform::windows::test
