// Installing a verified update package on Windows: the daemon is asked to stop, the system's
// msiexec installs the package in the background (progress only, no questions), and the
// program ends so that the installer can replace its files.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "base/result.h"
#include "platform/backend/update_install.h"

namespace tesselyn::platform::windows {

struct InstallerSteps {
  std::filesystem::path msiexec;     // the system's own, never one found on the search path
  std::function<void()> stop_daemon;  // blocks until the daemon answered or gave up
  std::function<void()> quit;         // ends the program
};

// msiexec.exe in the system folder.
std::filesystem::path system_msiexec();

// The command line that installs `package` with `msiexec`: each quoted, then "/i" and "/passive".
std::wstring msiexec_command_line(const std::filesystem::path& msiexec, const std::filesystem::path& package);

// Runs the steps in order; fails when msiexec could not be started (the program then goes on, the
// package stays staged), else done once `quit` returns, if it does.
Done run_installer(updater::StagedPackage& package, const InstallerSteps& steps);

// Where packages are staged: this user's temporary folder, "tesselyn-update-*.msi".
std::filesystem::path staging_folder();
inline constexpr std::wstring_view kStagedPrefix = L"tesselyn-update-";

}  // namespace tesselyn::platform::windows
