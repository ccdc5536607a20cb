// What the Windows tests share: files beside the test program, and private temporary folders.
#pragma once

#include <filesystem>
#include <string>

namespace tesselyn::platform::windows::test {

// A file in the test program's own folder (the fake tool is built there), as UTF-8.
std::string beside_test_program(const std::wstring& name);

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
