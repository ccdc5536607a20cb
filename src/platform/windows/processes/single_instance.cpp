/*
 * Makes this process the first instance or hands its start to the running one. Arguments and
 * working folder go to claim_instance; if they were handed over the process ends here, otherwise
 * the call returns and the program runs on.
 */
#include "platform/backend/single_instance.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/backend/environment.h"
#include "platform/windows/processes/single_instance_claim.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform {

void register_single_instance(App& app, const std::string& identifier, SecondInstanceCallback callback) {
  const auto names = windows::instance_names(identifier);
  if (!names) return;  // nowhere to coordinate: run alone
  std::wstring cwd(MAX_PATH, L'\0');
  DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), cwd.data());
  // A result that does not fit is the size needed, terminator included; one that fits excludes it.
  if (length >= cwd.size()) {
    cwd.resize(length);
    length = GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), cwd.data());
  }
  cwd.resize(length < cwd.size() ? length : 0);

  // Called on the listener's thread, so the callback is passed on to run_on_main. `app` is held by
  // reference and must outlive the listener.
  auto receiver = [&app, callback = std::move(callback)](std::vector<std::string> args, std::string cwd) {
    run_on_main(app, [&app, callback, args = std::move(args), cwd = std::move(cwd)] { callback(app, args, cwd); });
  };
  const auto role = windows::claim_instance(*names, program_arguments(0, nullptr), windows::to_utf8(cwd), receiver);
  if (role == windows::InstanceRole::handed_over) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
}

}  // namespace tesselyn::platform
