/*
 * Takes updates through the disk and a local HTTPS server: stage_package downloads and verifies a
 * package, and install_staged then puts it in place of the program. Other tests cover how the file
 * to replace is found through APPIMAGE and how leftovers of earlier runs are cleared. Tests that
 * need a server create it after the Scene, so it is destroyed first and its process has ended
 * before the folder it serves is deleted.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>

#include "platform/backend/update_install.h"
#include "platform/updater/package_download.h"
#include "updater_fixture.h"

using namespace updater_test;
using namespace tesselyn::updater;

namespace {

// Members are initialised in the order they are declared, and `served` and `app` are built from
// `dir`, so `dir` must stay first. The program gets a folder of its own, which lets a test notice
// stray files beside it.
struct Scene {
  fs::path dir = make_temp_dir();
  fs::path served = dir / "served";
  fs::path app = dir / "app" / "Tesselyn.AppImage";
  KeyPair keys;
  // 300,011 bytes in all. A TLS record carries at most 16,384 bytes of content, so the download
  // spans at least 19 records.
  std::string package = std::string(300000, 'n') + "new release";

  Scene() {
    fs::create_directories(served);
    fs::create_directories(app.parent_path());
    write_file(app, "old release");
    // These bits add up to 0750, an unusual mode for a newly created file, so finding it again
    // after an install shows that it was carried over.
    fs::permissions(app, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    keys = make_keys(dir, "release");
    write_file(served / "pkg", package);
  }
  ~Scene() { fs::remove_all(dir); }

  Update update_for(const std::string& url, const std::string& signature) const {
    return Update{"1.0.0", "1.1.0", "", "", url, signature, {}};
  }
  // The count reveals a partial download left next to the program, and the content reveals a
  // program overwritten too early; neither check covers the other.
  bool only_the_old_program_is_left() const {
    int files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(app.parent_path())) ++files;
    return files == 1 && read_file(app) == "old release";
  }
};

// The server's certificate comes from an authority made for the test, so default settings refuse
// it, as the "untrusted certificate" row below shows.
FetchSettings trusting(const HttpsServer& server) {
  FetchSettings s;
  s.test_ca_file = server.ca_file.string();
  return s;
}

}  // namespace

TEST(UpdaterPackage, InstallsAVerifiedPackageOverTheAppImage) {
  Scene scene;
  HttpsServer server(scene.dir, scene.served);
  ASSERT_GT(server.port, 0) << "the test HTTPS server did not start";

  std::optional<std::uint64_t> length;
  std::uint64_t received = 0;
  bool finished = false;
  // The second callback gets the size of each piece, not a running total, hence the addition.
  DownloadEvents events{[&](auto l) { length = l; }, [&](auto n) { received += n; }, [&] { finished = true; }};
  auto staging = stage_package(scene.update_for(server.url("/pkg"), sign(scene.keys, scene.served / "pkg")),
                               scene.keys.public_b64, scene.app.string(), trusting(server), events);
  ASSERT_TRUE(staging.package) << staging.error;
  // `length` is optional, so this also fails if no length was reported.
  EXPECT_EQ(length, scene.package.size());
  EXPECT_EQ(received, scene.package.size());
  EXPECT_TRUE(finished);
  EXPECT_EQ(read_file(scene.app), "old release") << "nothing replaced before install";

  auto installed = install_staged(*staging.package, [] {});
  EXPECT_TRUE(installed.ok()) << installed.error();
  EXPECT_EQ(read_file(scene.app), scene.package);
  struct stat st{};
  ASSERT_EQ(::stat(scene.app.c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode holds as well, leaving the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0750u) << "the AppImage's own permission bits are kept";
  staging.package.reset();
  EXPECT_TRUE(fs::exists(scene.app)) << "the installed file outlives its staging record";
}

TEST(UpdaterPackage, RefusedDownloadsLeaveTheProgramIntact) {
  Scene scene;
  HttpsServer server(scene.dir, scene.served);
  ASSERT_GT(server.port, 0);
  auto good_signature = sign(scene.keys, scene.served / "pkg");
  auto other = make_keys(scene.dir, "other");
  // Same length as the signed package and different only in the last byte, so neither a size check
  // nor a hash that stops early would notice it.
  write_file(scene.served / "tampered", scene.package.substr(0, scene.package.size() - 1) + "!");

  struct Case { const char* name; std::string url, signature; FetchSettings settings; const char* error; };
  std::vector<Case> cases = {
      {"one changed byte", server.url("/tampered"), good_signature, trusting(server), "signature"},
      {"another key", server.url("/pkg"), sign(other, scene.served / "pkg"), trusting(server), "another key"},
      {"cut short", server.url("/cut/pkg"), good_signature, trusting(server), "network"},
      {"missing package", server.url("/nothing"), good_signature, trusting(server), "answered 404"},
      {"larger than any package", server.url("/huge/pkg"), good_signature, trusting(server), "larger than"},
      {"untrusted certificate", server.url("/pkg"), good_signature, FetchSettings{}, "network"},
      {"plain http", "http://127.0.0.1:" + std::to_string(server.port) + "/pkg", good_signature, trusting(server),
       "only https"},
  };
  // All rows share one scene. Each must leave the program folder as it found it, so the check at
  // the end of a row also confirms the starting state of the next.
  for (const auto& c : cases) {
    auto staging = stage_package(scene.update_for(c.url, c.signature), scene.keys.public_b64, scene.app.string(),
                                 c.settings, {});
    EXPECT_FALSE(staging.package) << c.name;
    EXPECT_NE(staging.error.find(c.error), std::string::npos) << c.name << ": " << staging.error;
    EXPECT_TRUE(scene.only_the_old_program_is_left()) << c.name;
  }
}

// setenv acts on the whole process, so the variable is removed before the test ends. The checks
// are EXPECT and not ASSERT, because a failed ASSERT would return early and leave it set for later
// tests.
TEST(UpdaterPackage, OnlyAnExistingFileCountsAsTheRunningAppImage) {
  Scene scene;
  ::setenv("APPIMAGE", scene.app.c_str(), 1);
  EXPECT_EQ(update_destination(), scene.app.string());
  ::setenv("APPIMAGE", (scene.dir / "missing").c_str(), 1);
  EXPECT_FALSE(update_destination());
  ::setenv("APPIMAGE", scene.dir.c_str(), 1);
  EXPECT_FALSE(update_destination()) << "a folder is not an AppImage";
  ::unsetenv("APPIMAGE");
  EXPECT_FALSE(update_destination());
}

TEST(UpdaterPackage, ALinkedAppImageHasItsFileReplacedAndStaysALink) {
  Scene scene;
  HttpsServer server(scene.dir, scene.served);
  ASSERT_GT(server.port, 0);
  // The link lives in another folder than the program, so replacing the link instead of the file
  // it leads to would show up as a regular file here.
  const fs::path link = scene.dir / "bin" / "tesselyn";
  fs::create_directories(link.parent_path());
  fs::create_symlink(scene.app, link);
  ::setenv("APPIMAGE", link.c_str(), 1);
  auto target = update_destination();
  ::unsetenv("APPIMAGE");
  // An empty target fails this comparison too, which ends the test before `*target` is read below.
  ASSERT_EQ(target, fs::canonical(scene.app).string()) << "the file the link leads to is the one replaced";

  auto staging = stage_package(scene.update_for(server.url("/pkg"), sign(scene.keys, scene.served / "pkg")),
                               scene.keys.public_b64, *target, trusting(server), {});
  ASSERT_TRUE(staging.package) << staging.error;
  auto installed = install_staged(*staging.package, [] {});
  EXPECT_TRUE(installed.ok()) << installed.error();
  // Both checks are needed: the link could survive while the old program stayed behind it, or the
  // new bytes could sit in a file that took the link's place.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_file(link), scene.package) << "the link leads to the new program";
  EXPECT_EQ(fs::status(scene.app).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// Leftovers are recognised by a dot, the program's file name, then ".tesselyn-" or ".update-" and
// a suffix. A symbolic link stays even when its name fits, and so does the file it points to.
TEST(UpdaterPackage, PackagesLeftByAnEarlierRunAreRemovedAtStart) {
  Scene scene;
  const fs::path folder = scene.app.parent_path();
  const fs::path elsewhere = scene.dir / "elsewhere.txt";
  write_file(elsewhere, "kept");
  for (const char* name : {".Tesselyn.AppImage.tesselyn-a1b2c3", ".Tesselyn.AppImage.update-XYZ123"})
    write_file(folder / name, "half a package");
  write_file(folder / "notes.txt", "kept");
  fs::create_symlink(elsewhere, folder / ".Tesselyn.AppImage.tesselyn-link00");

  remove_stale_packages(scene.app.string());
  // Directory iteration has no fixed order, so the names are collected in a set before comparing.
  std::set<std::string> left;
  for (auto& entry : fs::directory_iterator(folder)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"Tesselyn.AppImage", "notes.txt", ".Tesselyn.AppImage.tesselyn-link00"}));
  EXPECT_EQ(read_file(elsewhere), "kept");
  remove_stale_packages(std::nullopt);  // not running from an AppImage: nothing to do
}
