// The page's content security policy, fixed at build time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tesselyn::config {

// What the served page may load: scripts only from the embedded assets, requests only to the
// bridge and the daemon's loopback address, frames of local services.
extern const std::string_view kContentSecurityPolicy;
// The same for development builds that load the page from the development server.
extern const std::string_view kDevContentSecurityPolicy;

// `policy` with `hashes` appended to its script-src directive (unchanged when it has none).
std::string policy_with_script_hashes(std::string_view policy, const std::vector<std::string>& hashes);

}  // namespace tesselyn::config
