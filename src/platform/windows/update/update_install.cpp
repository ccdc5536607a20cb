// The one step of the install that stops the daemon and ends the program.
#include <cstdlib>

#include "platform/windows/update/msi_install.h"

namespace tesselyn::updater {

Done install_staged(StagedPackage& package, const std::function<void()>& stop_daemon) {
  using namespace platform::windows;
  return run_installer(package, {system_msiexec(), stop_daemon, [] { std::_Exit(0); }});
}

}  // namespace tesselyn::updater
