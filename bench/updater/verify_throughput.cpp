// Prints how fast a package is hashed and its minisign signature checked (MiB/s).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sodium.h>

#include "platform/updater/minisign.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PACKAGE SIGNATURE_B64_FILE PUBKEY_B64_FILE\n", argv[0]);
    return 2;
  }
  auto slurp = [](const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  std::string package = slurp(argv[1]), signature = slurp(argv[2]), key = slurp(argv[3]);
  const int rounds = 5;
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    tesselyn::updater::PackageHasher hasher;
    tesselyn::updater::hasher_init(hasher);
    // Fed in 64 KiB pieces, as a download arrives.
    for (std::size_t at = 0; at < package.size(); at += 65536) {
      auto n = std::min<std::size_t>(65536, package.size() - at);
      tesselyn::updater::hasher_update(hasher, {reinterpret_cast<const std::uint8_t*>(package.data() + at), n});
    }
    auto refusal = tesselyn::updater::verify_minisign(tesselyn::updater::hasher_final(hasher), signature, key);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (refusal) {
      std::fprintf(stderr, "verification failed: %s\n", refusal->c_str());
      return 1;
    }
    best = std::min(best, seconds);
  }
  double mib = package.size() / (1024.0 * 1024.0);
  std::printf("package: %.0f MiB, best of %d: %.1f ms, %.0f MiB/s\n", mib, rounds, best * 1000, mib / best);
  // A download of a few hundred MiB/s must not wait on its check.
  std::printf("figure\tpackage verification\t%.0f\tMiB/s\tleast\t200\n", mib / best);
}
