// Installing a staged package: the daemon is asked to stop before the installer starts, the
// installer is started detached with the package quoted, and the program quits; a failed start
// leaves the package and the program as they were. Staged files live in this user's temporary
// folder and are removed unless handed to the installer.
#include <gtest/gtest.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/updater/package_download.h"
#include "platform/windows/system/wide_text.h"
#include "platform/windows/update/msi_install.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using tesselyn::platform::windows::InstallerSteps;
using tesselyn::updater::StagedPackage;

// The build folder as the test program sees it: under Wine, the host's files are on drive Z:.
std::string tool_path(std::string path) {
  if (path.starts_with("/")) path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A staged file as staging leaves it: ours, open.
std::unique_ptr<StagedPackage> staged_in(const fs::path& folder, const std::wstring& name) {
  const fs::path path = folder / name;
  std::ofstream(path, std::ios::binary) << "MSI bytes";
  int fd = _wopen(path.c_str(), _O_RDWR | _O_BINARY);
  return std::make_unique<StagedPackage>(tesselyn::platform::TempBeside{fd, tesselyn::platform::windows::to_utf8(path.wstring())},
                                         "C:\\Program Files\\Tesselyn\\tesselyn.exe");
}

struct Folder {
  fs::path path = fs::temp_directory_path() / ("tesselyn-install-" + std::to_string(GetCurrentProcessId()) + "-" +
                                               std::to_string(GetTickCount64()));
  Folder() { fs::create_directories(path); }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

TEST(WindowsUpdateInstall, StopsTheDaemonStartsTheInstallerAndQuits) {
  Folder folder;
  // A folder with a space and a letter beyond ASCII, as a profile folder may have.
  const fs::path where = folder.path / L"Ünïcode user";
  fs::create_directories(where);
  auto package = staged_in(where, L"tesselyn-update-1.msi");
  const std::string package_path = package->file.path;
  const fs::path record = folder.path / "record.txt";
  SetEnvironmentVariableW(L"TESSELYN_RECORD_FILE", record.c_str());

  std::vector<std::string> order;
  const std::string tool = tool_path(TESSELYN_RECORD_ARGUMENTS_EXE);
  InstallerSteps steps{fs::u8path(tool), [&] { order.push_back(fs::exists(record) ? "installer already started" : "stop daemon"); },
                       [&] { order.push_back("quit"); }};
  const auto installed = tesselyn::platform::windows::run_installer(*package, steps);
  EXPECT_TRUE(installed.ok()) << installed.error();
  EXPECT_EQ(order, (std::vector<std::string>{"stop daemon", "quit"}));
  // The installer runs detached: the record it writes is what can be waited on.
  ASSERT_TRUE(tesselyn::platform::windows::test::wait_for_file(record));
  EXPECT_EQ(read_text(record),
            "\"" + tool + "\" /i \"" + package_path + "\" /passive");
  // Handed over: the installer's to read, and still there once our record of it is gone.
  package.reset();
  EXPECT_TRUE(fs::exists(fs::u8path(package_path)));
}

TEST(WindowsUpdateInstall, AnInstallerThatCannotStartLeavesEverythingAsItWas) {
  Folder folder;
  auto package = staged_in(folder.path, L"tesselyn-update-2.msi");
  const std::string package_path = package->file.path;
  bool quit = false;
  const fs::path missing[] = {folder.path / "no-such-msiexec.exe", fs::path()};
  for (const auto& msiexec : missing) {
    auto installed = tesselyn::platform::windows::run_installer(*package, {msiexec, nullptr, [&] { quit = true; }});
    EXPECT_FALSE(installed.ok()) << msiexec;
    EXPECT_FALSE(installed.error().empty()) << msiexec;
    EXPECT_FALSE(quit);
    EXPECT_EQ(package->file.path, package_path);
  }
  package.reset();
  EXPECT_FALSE(fs::exists(fs::u8path(package_path)));
}

TEST(WindowsUpdateInstall, TheSystemsOwnMsiexecAndItsCommandLine) {
  const auto msiexec = tesselyn::platform::windows::system_msiexec();
  EXPECT_EQ(msiexec.filename(), "msiexec.exe");
  EXPECT_TRUE(fs::exists(msiexec)) << msiexec;
  EXPECT_TRUE(msiexec.is_absolute());
  EXPECT_EQ(tesselyn::platform::windows::msiexec_command_line(L"C:\\Windows\\system32\\msiexec.exe", L"C:\\Users\\A B\\p.msi"),
            L"\"C:\\Windows\\system32\\msiexec.exe\" /i \"C:\\Users\\A B\\p.msi\" /passive");
}

TEST(WindowsUpdateInstall, StalePackagesOfOursAreRemovedOthersStay) {
  const fs::path temp = tesselyn::platform::windows::staging_folder();
  ASSERT_FALSE(temp.empty());
  const fs::path ours = temp / L"tesselyn-update-stale.msi", theirs = temp / L"tesselyn-other.msi";
  std::ofstream(ours) << "x";
  std::ofstream(theirs) << "x";
  tesselyn::updater::remove_stale_packages(std::nullopt);
  EXPECT_TRUE(fs::exists(ours));  // no program to update: nothing is touched
  tesselyn::updater::remove_stale_packages(std::string("C:\\Program Files\\Tesselyn\\tesselyn.exe"));
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_TRUE(fs::exists(theirs));
  fs::remove(theirs);
}

std::size_t staged_files() {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(tesselyn::platform::windows::staging_folder()))
    count += entry.path().filename().wstring().starts_with(tesselyn::platform::windows::kStagedPrefix);
  return count;
}

TEST(WindowsUpdateInstall, AFailedDownloadLeavesNoPackageBehind) {
  tesselyn::updater::Update update;
  update.url = "http://127.0.0.1:9/tesselyn.msi";  // never fetched: not https
  bool started = false;
  const std::size_t before = staged_files();
  auto staging = tesselyn::updater::stage_package(update, "key", "C:\\Program Files\\Tesselyn\\tesselyn.exe", {},
                                                  {[&](auto) { started = true; }, nullptr, nullptr});
  EXPECT_FALSE(staging.package);
  EXPECT_EQ(staging.error, "network request refused: only https addresses are fetched");
  EXPECT_FALSE(started);
  EXPECT_EQ(staged_files(), before);
}

TEST(WindowsUpdateInstall, TheManifestNamesThisBuildsPackagesWindowsX8664) {
  EXPECT_EQ(tesselyn::updater::update_platform_key(), "windows-x86_64");
  const std::string manifest = R"({"version":"9.0.0","platforms":{
      "linux-x86_64":{"url":"https://example.invalid/t.AppImage","signature":"l"},
      "windows-x86_64":{"url":"https://example.invalid/t.msi","signature":"w"}}})";
  auto reading = tesselyn::updater::read_manifest(manifest, "1.0.0", tesselyn::updater::update_platform_key());
  ASSERT_TRUE(reading.update) << reading.error;
  EXPECT_EQ(reading.update->url, "https://example.invalid/t.msi");
  EXPECT_EQ(reading.update->signature, "w");
}

TEST(WindowsUpdateInstall, TheUpdateDestinationIsThisProgram) {
  auto target = tesselyn::updater::update_destination();
  ASSERT_TRUE(target);
  EXPECT_TRUE(fs::u8path(*target).filename().string().ends_with(".exe")) << *target;
  EXPECT_TRUE(fs::exists(fs::u8path(*target)));
}

}  // namespace
