// The update package download, as both systems run it: a fake transfer feeds the chunks, the
// package file is the system's own (beside the program on Linux, in the temporary folder on
// Windows), and the signature is a real one. The key and signature were made once with the
// minisign tool over package_bytes() (the secret key was thrown away).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <set>

#include "base/utf8_path.h"
#include "platform/updater/package_download.h"

namespace {

namespace fs = std::filesystem;
using namespace tesselyn::updater;

const std::string kPublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRkM5MTFEQUJERTVFMDExRQpSV1FlQVY3ZXF4MlIvSnRycjJ0VmJtaVEzSW"
    "hsZmRJR2FUZGVqS2lKaU54S1JkK2J6Y2kwN0pGaAo=";
const std::string kSignature =
    "dW50cnVzdGVkIGNvbW1lbnQ6IHNpZ25hdHVyZSBmcm9tIG1pbmlzaWduIHNlY3JldCBrZXkKUlVRZUFWN2VxeDJSL0lacktJOXhhdE1UWiswK21E"
    "TmNublZGblVQeHFNaFFIL01FQlBDTU5LdVdQQkhiV1E3S2tMTjE2eTJTc2xGbFpGejlaYjJQWVZ6NXpRSUVFVjQ4cUFjPQp0cnVzdGVkIGNvbW1l"
    "bnQ6IHJlbGVhc2UgMi4wLjAKekRGcE10alpaZStkRUViNUVmMWpndEtZVlBwN2p2N3JLb3RZbjRnM2VhUFZpQ1llZ1E0TmRwSlJ1UFdML1VISDBS"
    "WHJ2UlNnWGFGU25oL2VmQ29RQXc9PQo=";
const std::string kUrl = "https://updates.example/tesselyn-2.0.0";

// 100,014 bytes: "package line 0\n", "package line 1\n", ...
std::string package_bytes() {
  std::string bytes;
  for (int i = 0; bytes.size() < 100000; ++i) bytes += "package line " + std::to_string(i) + "\n";
  return bytes;
}

std::span<const std::uint8_t> bytes_of(const std::string& text, std::size_t from, std::size_t length) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()) + from, length);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A private folder with a program to update in it.
struct Place {
  fs::path dir = fs::temp_directory_path() / ("tesselyn-download-" + std::to_string(std::random_device()()));
  fs::path target = dir / "tesselyn-program";
  Place() {
    fs::create_directories(dir);
    std::ofstream(target, std::ios::binary) << "old release";
  }
  ~Place() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(tesselyn::utf8_of(entry.path().filename()));
  return names;
}

// A transfer that announces a length, hands over its chunks in order and ends with `failure`
// (a network failure's text) or an answer without one.
struct FakeTransfer {
  std::optional<std::uint64_t> announced;
  std::vector<std::span<const std::uint8_t>> chunks{};
  std::string failure{};
  long status = 200;
  std::size_t taken = 0;  // chunks the sink accepted or refused

  PackageFetch fetch() {
    return [this](const std::string& url, const FetchSink& sink) {
      if (status < 200 || status > 299) return fetch_result(url, {status});
      if (sink.started) sink.started(announced);
      for (const auto& chunk : chunks) {
        ++taken;
        if (!sink.chunk(chunk)) return fetch_result(url, {status, {}, true});
      }
      return fetch_result(url, {status, failure});
    };
  }
};

struct Seen {
  int started = 0, finished = 0;
  std::optional<std::uint64_t> length;
  std::uint64_t progress = 0;
  DownloadEvents events() {
    return {[this](auto l) {
                              ++started;
                              length = l;
                            }, [this](auto n) { progress += n; }, [this] { ++finished; }};
  }
};

Update update_with(const std::string& signature) { return Update{"1.0.0", "2.0.0", "", "", kUrl, signature, {}}; }

TEST(UpdaterDownload, AVerifiedPackageIsStagedWholeAndRemovedWhenDropped) {
  Place place;
  const std::string package = package_bytes();
  // Chunks of every size the network gives: one byte, a few, many.
  FakeTransfer transfer{package.size(),
                        {bytes_of(package, 0, 1), bytes_of(package, 1, 4095), bytes_of(package, 4096, package.size() - 4096)}};
  Seen seen;
  auto staging = stage_package_from(transfer.fetch(), update_with(kSignature), kPublicKey, tesselyn::utf8_of(place.target),
                                    seen.events());
  ASSERT_TRUE(staging.package) << staging.error;
  EXPECT_EQ(staging.error, "");
  EXPECT_EQ(seen.started, 1);
  EXPECT_EQ(seen.length, package.size());
  EXPECT_EQ(seen.progress, package.size());
  EXPECT_EQ(seen.finished, 1);

  const fs::path staged = tesselyn::path_from_utf8(staging.package->file.path);
  EXPECT_EQ(read_file(staged), package);
  EXPECT_EQ(staging.package->target, tesselyn::utf8_of(place.target));
  EXPECT_EQ(read_file(place.target), "old release") << "staging replaces nothing";
  staging.package.reset();
  EXPECT_FALSE(fs::exists(staged)) << "a package nobody installed is removed";
}

TEST(UpdaterDownload, EveryRefusedDownloadLeavesNoFileBehind) {
  Place place;
  const std::string package = package_bytes();
  const std::string half = package.substr(0, package.size() / 2);
  std::string tampered = package;
  tampered[tampered.size() / 3] ^= 1;

  // Where this system stages packages, from one that succeeds.
  FakeTransfer good{package.size(), {bytes_of(package, 0, package.size())}};
  auto staged = stage_package_from(good.fetch(), update_with(kSignature), kPublicKey, tesselyn::utf8_of(place.target), {});
  ASSERT_TRUE(staged.package) << staged.error;
  const fs::path folder = tesselyn::path_from_utf8(staged.package->file.path).parent_path();
  staged.package.reset();
  const auto before = names_in(folder);

  // More than any package may be, in a chunk that must be refused before it is read: the memory
  // behind it is never touched (nor committed).
  const std::uint64_t first = 64 * 1024;
  std::unique_ptr<std::uint8_t[]> unread(new std::uint8_t[kMaxPackageBytes]);
  const std::span<const std::uint8_t> beyond_the_limit(unread.get(), kMaxPackageBytes - first + 1);
  const std::string too_large = "the update package is larger than 1073741824 bytes";

  struct Case {
    const char* name;
    FakeTransfer transfer;
    std::string signature;
    std::string error;
    int started, finished;
    std::uint64_t progress;
    std::size_t taken;  // the chunks the transfer handed over before it stopped or ended
  };
  std::vector<Case> cases = {
      {"announced larger than any package", {kMaxPackageBytes + 1, {bytes_of(package, 0, first), bytes_of(package, first, 10)}},
       kSignature, too_large, 0, 0, 0, 1},
      {"more bytes than any package, unannounced", {std::nullopt, {bytes_of(package, 0, first), beyond_the_limit, bytes_of(package, 0, 1)}},
       kSignature, too_large, 1, 0, first, 2},
      {"cut off midway", {package.size(), {bytes_of(half, 0, half.size())}, "Connection reset by peer"},
       kSignature, "network request failed: Connection reset by peer", 1, 0, half.size(), 1},
      {"one byte changed", {package.size(), {bytes_of(tampered, 0, tampered.size())}},
       kSignature, "signature", 1, 1, tampered.size(), 1},
      {"no signature", {package.size(), {bytes_of(package, 0, package.size())}},
       "", "signature", 1, 1, package.size(), 1},
      {"no package at the address", {std::nullopt, {}, {}, 404},
       kSignature, "the update server answered 404 for " + kUrl, 0, 0, 0, 0},
  };
  for (auto& c : cases) {
    Seen seen;
    auto staging = stage_package_from(c.transfer.fetch(), update_with(c.signature), kPublicKey,
                                      tesselyn::utf8_of(place.target), seen.events());
    EXPECT_FALSE(staging.package) << c.name;
    if (c.error == "signature")
      EXPECT_NE(staging.error.find("signature"), std::string::npos) << c.name << ": " << staging.error;
    else
      EXPECT_EQ(staging.error, c.error) << c.name;
    EXPECT_EQ(seen.started, c.started) << c.name;
    EXPECT_EQ(seen.finished, c.finished) << c.name;
    EXPECT_EQ(seen.progress, c.progress) << c.name;
    EXPECT_EQ(c.transfer.taken, c.taken) << c.name;
    EXPECT_EQ(names_in(folder), before) << c.name;
    EXPECT_EQ(read_file(place.target), "old release") << c.name;
  }
}

TEST(UpdaterDownload, TransferOutcomesInTheUpdatersWords) {
  struct Case {
    HttpsOutcome outcome;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{200}, ""},
      {{204}, ""},
      {{301}, "the update server answered 301 for " + kUrl},
      {{503}, "the update server answered 503 for " + kUrl},
      {{0, "Could not resolve hostname"}, "network request failed: Could not resolve hostname"},
      {{200, "Timeout was reached"}, "network request failed: Timeout was reached"},
      // A stop of ours leaves the transport failing too; the stop is what happened.
      {{200, "Failed writing received data", true}, "the download was stopped"},
  };
  for (const auto& c : cases) {
    const auto result = fetch_result(kUrl, c.outcome);
    EXPECT_EQ(result.error, c.error) << c.outcome.status << " " << c.outcome.failure;
    EXPECT_EQ(result.status, c.outcome.status);
  }
  Seen seen;
  FetchSink sink{[&](auto) { ++seen.started; }, [](auto) { return true; }};
  EXPECT_EQ(fetch_https("http://updates.example/p", {}, sink).error,
            "network request refused: only https addresses are fetched");
  EXPECT_EQ(seen.started, 0);
}

TEST(UpdaterDownload, ProgressIsReportedAFewTimesASecondWithEveryByte) {
  using namespace std::chrono_literals;
  ProgressPacer pacer;
  const auto start = std::chrono::steady_clock::time_point{} + 1h;
  std::vector<std::uint64_t> reports;
  std::uint64_t total = 0;
  // 4,000 chunks of 1 KiB over two seconds.
  for (int i = 0; i < 4000; ++i) {
    total += 1024;
    if (auto bytes = pacer.add(1024, start + i * 500us)) reports.push_back(*bytes);
  }
  if (auto rest = pacer.flush()) reports.push_back(*rest);
  EXPECT_GE(reports.size(), 8u);
  EXPECT_LE(reports.size(), 10u) << "one report per chunk floods the page";
  EXPECT_EQ(std::accumulate(reports.begin(), reports.end(), std::uint64_t{0}), total);
  EXPECT_EQ(reports.front(), 1024u) << "the first chunk is reported at once";
  EXPECT_FALSE(pacer.flush());
}

}  // namespace
