// The one step of the install that reaches the daemon and ends the program.
#include <cstdlib>

#include "agent/daemon_link.h"
#include "platform/windows/msi_install.h"

namespace tesselyn::updater {

std::string install_staged(StagedPackage& package) {
  return run_installer(package, {system_msiexec(), [] { agent::request_daemon_shutdown(); },
                                 [] { std::_Exit(0); }});
}

}  // namespace tesselyn::updater
