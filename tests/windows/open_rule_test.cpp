// Which paths the Windows opener hands to the system: folders and the notices file, nothing
// that the system would run.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/backend/opener.h"
#include "platform/windows/system/open_rule.h"
#include "platform/windows/system/wide_text.h"
#include "test_support.h"

namespace tesselyn::platform::windows {
namespace {

// The rule is asked directly, with attributes taken from the table rather than read from disk, so
// a row can describe a path that this machine does not have.
TEST(OpenRule, OpensFoldersAndTheNoticesFileOnly) {
  constexpr DWORD file = FILE_ATTRIBUTE_NORMAL, folder = FILE_ATTRIBUTE_DIRECTORY;
  // Near misses sit beside what they resemble: the notices name passes in other case and with
  // forward slashes, but not with ".exe" or ":payload" after it, and a folder fails once it
  // carries the reparse point attribute or a "\\?\" prefix.
  struct Case {
    const wchar_t* path;
    DWORD attributes;
    bool opened;
  } cases[] = {
      {L"C:\\Users\\ana\\Tesselyn\\logs", folder, true},
      {L"C:\\Program Files\\Tesselyn\\THIRD_PARTY_NOTICES.txt", file, true},
      {L"C:/Program Files/Tesselyn/third_party_notices.TXT", file, true},
      {L"C:\\Users\\ana\\Downloads\\setup.exe", file, false},
      {L"C:\\Users\\ana\\Desktop\\Tesselyn.lnk", file, false},
      {L"C:\\Users\\ana\\notes.txt", file, false},
      {L"C:\\Users\\ana\\THIRD_PARTY_NOTICES.txt.exe", file, false},
      {L"C:\\Users\\ana\\THIRD_PARTY_NOTICES.txt:payload", file, false},
      {L"C:\\Users\\ana\\script.js", file, false},
      {L"\\\\?\\C:\\Users\\ana", folder, false},
      {L"\\\\.\\PhysicalDrive0", file, false},
      {L"C:\\Users\\ana\\junction", folder | FILE_ATTRIBUTE_REPARSE_POINT, false},
  };
  for (const Case& c : cases) {
    auto refused = refuse_to_open(c.path, c.attributes);
    // A value means refusal: the junction row has opened false, so refused must hold one.
    EXPECT_EQ(!refused.has_value(), c.opened) << to_utf8(c.path);
  }
}

TEST(OpenRule, TheOpenerRefusesAProgramAndAShortcutBeforeTheSystemSeesThem) {
  test::TempFolder folder;
  for (const char* name : {"tool.exe", "start.lnk", "run.bat"}) {
    // The temporary stream closes at the end of this statement, so the file exists, written and
    // closed, before the opener is asked.
    std::ofstream(folder.path() / name) << "MZ";
    const std::string path = to_utf8((folder.path() / name).native());
    auto opened = platform::open_path_with_system(path);
    ASSERT_FALSE(opened.ok()) << name;
    EXPECT_EQ(opened.error(), "failed to open " + path + ": only folders and the notices file are opened");
  }
  // With nothing at the path, only the message's start is fixed; the reason after it may vary.
  auto missing = platform::open_path_with_system(folder.utf8() + "\\absent");
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().starts_with("failed to open " + folder.utf8() + "\\absent: ")) << missing.error();
}

}  // namespace
}  // namespace tesselyn::platform::windows
