// Files this process is using for a while (the temporary files it is writing), by their identity
// on the disk (device and file number, whatever path reached them), shared by its threads, so
// that a sweep for what an earlier run left behind passes over them.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace tesselyn {

// Runs `step` with the claimed identities, under the one lock that guards them: a file made and
// claimed in one step is never seen unclaimed by a sweep that checks and removes in one step.
void with_path_claims(const std::function<void(std::set<std::string>& claimed)>& step);

}  // namespace tesselyn
