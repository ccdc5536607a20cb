// Prints how long one match of the costliest patterns takes (microseconds, best of a few runs).
#include <chrono>
#include <cstdio>
#include <string>

#include "base/glob_match.h"

namespace {

double worst = 0;

void measure(const char* what, const std::string& pattern, const std::string& name) {
  double best = 1e18;
  bool matched = false;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    matched = tesselyn::glob_match(pattern, name);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    if (took.count() < best) best = took.count();
  }
  if (best > worst) worst = best;
  std::printf("%-58s %5zu-char pattern, %5zu-char name: %10.1f us (%s)\n", what, pattern.size(), name.size(), best,
              matched ? "match" : "no match");
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

int main() {
  measure("12 stars against 24 letters, no match", repeated("*a", 12) + "b", std::string(24, 'a'));
  measure("116 stars against 232 letters, no match", repeated("*a", 116) + "b", std::string(232, 'a'));
  measure("116 stars against 232 letters, match", repeated("*a", 116) + "b", std::string(231, 'a') + "b");
  measure("one star before 200 letters, 4096-letter name, no match", "*" + std::string(200, 'a') + "b",
          std::string(4096, 'a'));
  measure("sets and stars against 4096 letters, no match", repeated("*[a-c]", 64) + "?d", std::string(4096, 'a'));
  measure("one star, 255-char name (the common case)", "*.txt", std::string(251, 'n') + ".txt");
  // A page can send any pattern: the costliest must not hold the thread it runs on.
  std::printf("figure\tcostliest pattern, one match\t%.1f\tus\tmost\t2000\n", worst);
}
