/*
 * Drives the file commands through their registered handlers and compares each answer with what is
 * really on disk. A test makes its own temporary folder, grants exact paths for reading or writing
 * on the app from plugin_test_app, sends requests, and then looks at the folder directly. Grants
 * and open handles live in that app, so the tests stay apart by using different folders. A
 * streamed write goes open, write, close: open answers a number (rid), each write names it and
 * carries raw bytes in the request body, and the close puts the finished file in place. Until then
 * the bytes sit in a temporary file beside the target, and several tests check what becomes of
 * that file.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "agent_test_support.h"
#include "tests/standin/event_waits.h"
#include "platform/app_object.h"
#include "platform/backend/shared_calls.h"
#include "platform/plugins/fs.h"
#include "plugin_test_support.h"

namespace {

using namespace tesselyn::testing;
using Kind = tesselyn::platform::InvokeResult::Kind;
using tesselyn::platform::FileAccess;

// The bytes go into the request body, beside the JSON arguments. The request is taken by value, so
// a caller's own copy stays as it was.
InvokeRequest with_body(InvokeRequest request, const std::string& bytes) {
  request.body.assign(bytes.begin(), bytes.end());
  return request;
}

// A call that succeeded gives a placeholder, so a test that expects an error fails with readable
// text instead of comparing against an empty string.
std::string error_of(const InvokeResult& r) { return r.kind == Kind::error ? r.error : "<no error>"; }

// The file beside the granted one stands for everything the page was not given. It must stay out
// of reach under every spelling tried here, for reading and for writing.
TEST(FsPlugin, ReadsAndWritesOnlyGrantedPaths) {
  TempDir dir;
  const auto picked = (dir / "picked.txt").string();
  const auto other = (dir / "other.txt").string();
  write_file(picked, "chosen bytes");
  write_file(other, "secret");
  auto& app = plugin_test_app();
  // Reading and writing are separate grants, so a path that needs both is granted twice.
  tesselyn::platform::grant_file_path(app, picked, FileAccess::read);
  tesselyn::platform::grant_file_path(app, picked, FileAccess::write);

  auto read = call_registered(plugin_request("plugin:fs|read_file", {{"path", picked}}));
  ASSERT_EQ(read.kind, Kind::bytes) << read.error;
  EXPECT_EQ(bytes_text(read), "chosen bytes");

  // The second and third spellings lead to other.txt once "." and ".." are worked out, and "sub"
  // does not even exist. The fourth climbs from the granted file to its folder, the fifth is the
  // granted file's bare name without its folder, and the last is the folder itself: a grant covers
  // one file, not its surroundings.
  const std::string refused[] = {other, (dir / "./other.txt").string(), (dir / "sub/../other.txt").string(),
                                 picked + "/..", "picked.txt", (dir.path()).string()};
  for (const auto& path : refused) {
    EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|read_file", {{"path", path}})))
                  .find("path not allowed by the file scope"),
              std::string::npos)
        << path;
    auto write = with_body(plugin_request("plugin:fs|write_file", {{"path", path}, {"options", Json::object()}}), "x");
    EXPECT_NE(error_of(call_registered(write)).find("path not allowed by the file scope"), std::string::npos) << path;
  }
  // A refusal message alone would not show that the bytes stayed unwritten, so the file is read
  // back.
  EXPECT_EQ(read_file(other), "secret");
}

// The grant is given as x/../a.bin and asked for as a.bin in the same folder. No folder x is ever
// made, so the match must not depend on it being there.
TEST(FsPlugin, GrantedPathMatchesInItsNormalForm) {
  TempDir dir;
  const auto picked = (dir / "a.bin").string();
  tesselyn::platform::grant_file_path(plugin_test_app(), (dir / "x/../a.bin").string(), FileAccess::read);
  EXPECT_TRUE(tesselyn::platform::file_path_granted(plugin_test_app(), picked, FileAccess::read));
  // A relative name does not match, even though it equals the last part of the granted path.
  EXPECT_FALSE(tesselyn::platform::file_path_granted(plugin_test_app(), "a.bin", FileAccess::read));
}

TEST(FsPlugin, WriteFileTruncatesOrAppends) {
  TempDir dir;
  const auto path = (dir / "save.json").string();
  // The old text is longer than the new on purpose. Writing "new" over it without truncating would
  // leave "new content that is longer", which the check below would catch.
  write_file(path, "old content that is longer");
  tesselyn::platform::grant_file_path(plugin_test_app(), path, FileAccess::write);

  // No options are sent at all: a missing `options` means replace, not an argument error.
  auto first = call_registered(with_body(plugin_request("plugin:fs|write_file", {{"path", path}}), "new"));
  ASSERT_EQ(first.kind, Kind::json) << first.error;
  EXPECT_EQ(read_file(path), "new");
  auto second = call_registered(
      with_body(plugin_request("plugin:fs|write_file", {{"path", path}, {"options", {{"append", true}}}}), "+more"));
  ASSERT_EQ(second.kind, Kind::json) << second.error;
  EXPECT_EQ(read_file(path), "new+more");
}

TEST(FsPlugin, OpenWriteCloseStreamsChunksInOrder) {
  TempDir dir;
  const auto path = (dir / "stream.bin").string();
  tesselyn::platform::grant_file_path(plugin_test_app(), path, FileAccess::write);
  // The answer is the handle's number, which the later calls send back exactly as it came.
  auto opened = call_registered(plugin_request(
      "plugin:fs|open", {{"path", path}, {"options", {{"create", true}, {"write", true}, {"truncate", true}}}}));
  ASSERT_EQ(opened.kind, Kind::json) << opened.error;
  Json rid = opened.value;
  for (const char* chunk : {"one,", "two,", "three"}) {
    auto written = call_registered(with_body(plugin_request("plugin:fs|write", {{"rid", rid}}), chunk));
    ASSERT_EQ(written.kind, Kind::json) << written.error;
    // Each write answers how many bytes it took: 4, 4 and 5 for these chunks.
    EXPECT_EQ(written.value, std::string(chunk).size());
  }
  // Closing goes through the resources plugin and not fs, because the number names an entry in the
  // app's general table of handles.
  EXPECT_EQ(call_registered(plugin_request("plugin:resources|close", {{"rid", rid}})).kind, Kind::json);
  EXPECT_EQ(read_file(path), "one,two,three");
  // Closed: no more writes, and closing again is refused.
  EXPECT_EQ(error_of(call_registered(with_body(plugin_request("plugin:fs|write", {{"rid", rid}}), "x"))),
            "no open file with id " + rid.dump());
  EXPECT_EQ(error_of(call_registered(plugin_request("plugin:resources|close", {{"rid", rid}}))),
            "no resource with id " + rid.dump());
}

TEST(FsPlugin, FailuresAndBadArgumentsAreReported) {
  TempDir dir;
  // The path is granted but the file is never made. The scope check passes, so the errors below
  // come from the file work itself.
  const auto missing = (dir / "missing.txt").string();
  tesselyn::platform::grant_file_path(plugin_test_app(), missing, FileAccess::read);
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|read_file", {{"path", missing}}))).find("failed to read"),
            std::string::npos);
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|open", {{"path", missing}, {"options", {{"read", true}}}})))
                .find("failed to open"),
            std::string::npos);
  // A number where a string belongs is reported by the argument's name, before the question of a
  // grant comes up.
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|read_file", {{"path", 3}}))).find("invalid args `path`"),
            std::string::npos);
  // Digits in a string are not taken for a number; the rid has to be a JSON integer.
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|write", {{"rid", "1"}}))).find("invalid args `rid`"),
            std::string::npos);
  // An HTTP request's number is not an open file.
  auto other = tesselyn::platform::add_resource(plugin_test_app(), std::make_shared<int>(1));
  // The number is live in the same table, but its entry holds an int. The command therefore has to
  // check the kind of the entry as well as its presence, and it answers just as it would for a
  // number nobody holds.
  EXPECT_EQ(error_of(call_registered(with_body(plugin_request("plugin:fs|write", {{"rid", other}}), "x"))),
            "no open file with id " + std::to_string(other));
}

// Writes the file in one call, without options, so the old content is replaced. The answer is
// returned unchecked because several tests expect it to be an error.
InvokeResult write_whole(const std::string& path, const std::string& bytes) {
  return call_registered(with_body(plugin_request("plugin:fs|write_file", {{"path", path}}), bytes));
}

// Each file gets one of the two grants, and each is then tried the wrong way round.
TEST(FsPlugin, OpenedFilesAreReadAndSavedFilesWrittenNotTheOtherWayRound) {
  TempDir dir;
  const auto opened = (dir / "opened.txt").string(), saved = (dir / "saved.txt").string();
  write_file(opened, "picked to read");
  write_file(saved, "picked to save");
  auto& app = plugin_test_app();
  tesselyn::platform::grant_file_path(app, opened, FileAccess::read);
  tesselyn::platform::grant_file_path(app, saved, FileAccess::write);

  EXPECT_EQ(bytes_text(call_registered(plugin_request("plugin:fs|read_file", {{"path", opened}}))), "picked to read");
  EXPECT_NE(error_of(write_whole(opened, "overwritten")).find("not allowed"), std::string::npos);
  // Opening for writing needs the same grant as write_file; otherwise a stream would be a way past
  // the refusal above.
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|open", {{"path", opened}, {"options", {{"write", true}}}})))
                .find("not allowed"),
            std::string::npos);
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|read_file", {{"path", saved}}))).find("not allowed"),
            std::string::npos);
  // Checked after both refused attempts, since an open that truncated first and refused later
  // would have emptied the file.
  EXPECT_EQ(read_file(opened), "picked to read");
  EXPECT_EQ(write_whole(saved, "saved").kind, Kind::json);
  EXPECT_EQ(read_file(saved), "saved");
}

TEST(FsPlugin, OnlyRegularFilesAreReadAndNeverMoreThanTheLimit) {
  TempDir dir;
  auto& app = plugin_test_app();
  const auto pipe = (dir / "pipe").string(), large = (dir / "large.bin").string(), folder = (dir / "sub").string();
  // A named pipe made for the test, with nothing at its other end.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  {
    // Sparse: no disk space taken.
    write_file(large, "");
    // One byte over the limit is the smallest size that has to be refused.
    std::filesystem::resize_file(large, tesselyn::platform::kMaxReadFileBytes + 1);
  }
  // All three get both grants, so the refusals below can only come from the kind or size of the
  // file and not from the scope.
  for (const auto& path : {pipe, large, folder}) {
    tesselyn::platform::grant_file_path(app, path, FileAccess::read);
    tesselyn::platform::grant_file_path(app, path, FileAccess::write);
  }
  // A pipe with no writer would block whoever opens it: refused at once instead.
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|read_file", {{"path", pipe}}))).find("not a regular file"),
            std::string::npos);
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|open", {{"path", pipe}, {"options", {{"read", true}}}})))
                .find("not a regular file"),
            std::string::npos);
  // A whole write ends by renaming a temporary file onto the target, which would swap the pipe for
  // a plain file. The kind of the target has to be looked at before that.
  EXPECT_NE(error_of(write_whole(pipe, "x")).find("not a regular file"), std::string::npos);
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|read_file", {{"path", large}}))).find("larger than"),
            std::string::npos);
  // A folder gets a different message from a pipe when read, but the same one when written.
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|read_file", {{"path", folder}}))).find("failed to read"),
            std::string::npos);
  EXPECT_NE(error_of(write_whole(folder, "x")).find("not a regular file"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(FsPlugin, AWriteThatFailsMidwayLeavesTheOldFileIntact) {
  TempDir dir;
  const auto path = (dir / "document.txt").string();
  write_file(path, "the old document");
  tesselyn::platform::grant_file_path(plugin_test_app(), path, FileAccess::write);

  // The file size limit makes the write fail after 64 KiB, as a full disk would.
  ::signal(SIGXFSZ, SIG_IGN);
  // The limit holds for the whole process, so the old value is kept and put back after the two
  // writes. With SIGXFSZ ignored, a write past the limit returns an error; the signal's default
  // action would end the test process.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered. A process without privileges may raise it again up to the hard
  // limit, but could not raise a lowered hard limit.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // 1 << 20 is 1,048,576 bytes, sixteen times the limit of 65,536, so the write breaks off with
  // part of the data already out.
  auto whole = write_whole(path, std::string(1 << 20, 'n'));
  // Opening writes no data, so it succeeds under the limit; the failure shows only at the chunk
  // that follows.
  auto opened = call_registered(plugin_request(
      "plugin:fs|open", {{"path", path}, {"options", {{"write", true}, {"create", true}, {"truncate", true}}}}));
  ASSERT_EQ(opened.kind, Kind::json) << opened.error;
  auto chunk = call_registered(with_body(plugin_request("plugin:fs|write", {{"rid", opened.value}}), std::string(1 << 20, 'c')));
  ::setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_NE(error_of(whole).find("failed to write"), std::string::npos);
  EXPECT_NE(error_of(chunk).find("failed to write"), std::string::npos);
  // Some bytes did get out before each failure, so the old text can only survive if they went to
  // another file.
  EXPECT_EQ(read_file(path), "the old document");
  // The stream the page gives up on (its page goes away) leaves nothing behind either.
  EXPECT_TRUE(tesselyn::platform::close_resource(plugin_test_app(), opened.value.get<std::uint32_t>()));
  // close_resource found the handle, so the failed write had left it in the table. Dropping it
  // this way must not put the half-written data in place.
  EXPECT_EQ(read_file(path), "the old document");
  // The file work that held the handle last may still be ending: the folder is looked at again as
  // its entries change. A temporary file left behind holds the test here until its time-out.
  auto entries = [&] {
    // Counts hidden names too, which a temporary file has. The one entry waited for is
    // document.txt itself.
    int count = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path())) ++count;
    return count;
  };
  const tesselyn::testing::FolderWatch folder(dir.path());
  EXPECT_TRUE(folder.wait_until([&] { return entries() == 1; })) << "a temporary file was left behind";
}

// Returns a set, because directory_iterator gives entries in no fixed order. Names with a leading
// dot are included.
std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A leftover is known by its name: a dot, the target's name, ".tesselyn-" and six letters or
// digits. The test sets up near misses of that pattern, and also things that fit it but are not
// plain files of this user.
TEST(FsPlugin, AWriteRemovesWhatAnUnfinishedWriteLeftBesideItsTarget) {
  TempDir dir;
  const auto path = (dir / "notes.txt").string();
  write_file(dir / "elsewhere.txt", "not for the page");
  // What an earlier run that ended in the middle of writing the file left beside it.
  write_file(dir / ".notes.txt.tesselyn-Ab3xZ9", "half of a write");
  // A leftover may have no bytes at all, and its ending may be digits alone.
  write_file(dir / ".notes.txt.tesselyn-000000", "");
  // Not ours to remove: other names, other targets, links, folders, pipes.
  const std::vector<std::string> kept = {
      ".notes.txt.tesselyn-Ab3xZ",   // one letter short
      ".notes.txt.tesselyn-Ab3xZ90",  // one too many
      ".notes.txt.tesselyn-Ab3-Z9",   // not a letter or digit
      "notes.txt.tesselyn-Ab3xZ9",    // no leading dot
      ".notes.txt.update-Ab3xZ9",     // another marker
      ".Notes.txt.tesselyn-Ab3xZ9",   // another target
      ".notes.tx.tesselyn-Ab3xZ9",
      ".xnotes.txt.tesselyn-Ab3xZ9",
  };
  for (const auto& name : kept) write_file(dir / name, "kept");
  // These three names fit the pattern in full, six characters at the end included. Only the kind
  // of the entry keeps them from being removed.
  std::filesystem::create_symlink(dir / "elsewhere.txt", dir / ".notes.txt.tesselyn-L1nk00");
  std::filesystem::create_directory(dir / ".notes.txt.tesselyn-F0lder");
  ASSERT_EQ(::mkfifo((dir / ".notes.txt.tesselyn-P1pe00").c_str(), 0600), 0);
  // Another user's file of the name stays too (only root can make one).
  const bool as_root = ::geteuid() == 0;
  // Without root the file cannot be given to another user, so the case is left out here and in the
  // expected names below.
  if (as_root) {
    write_file(dir / ".notes.txt.tesselyn-0ther0", "someone else's");
    ASSERT_EQ(::chown((dir / ".notes.txt.tesselyn-0ther0").c_str(), 65534, 65534), 0);
  }
  tesselyn::platform::grant_file_path(plugin_test_app(), path, FileAccess::write);

  // The clean-up is no command of its own; it happens as part of this ordinary write.
  ASSERT_EQ(write_whole(path, "saved").kind, Kind::json);
  EXPECT_EQ(read_file(path), "saved");
  // Comparing the whole set works both ways: the two leftovers must be gone, the write's own
  // temporary file too, and nothing else may be missing. That makes 8 kept names and 5 more, or 14
  // in all when run as root.
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({"notes.txt", "elsewhere.txt", ".notes.txt.tesselyn-L1nk00", ".notes.txt.tesselyn-F0lder",
                   ".notes.txt.tesselyn-P1pe00"});
  if (as_root) expected.insert(".notes.txt.tesselyn-0ther0");
  EXPECT_EQ(names_in(dir.path()), expected);
  // The link's target is checked as well, in case something was written or removed through the
  // link.
  EXPECT_EQ(read_file(dir / "elsewhere.txt"), "not for the page");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / ".notes.txt.tesselyn-L1nk00"));
}

// The clean-up must tell a leftover from a temporary file still in use. Removing the open stream's
// file would lose its bytes and leave its close with nothing to rename.
TEST(FsPlugin, AWriteLeavesTheTemporaryFileOfAStreamStillOpen) {
  TempDir dir;
  const auto path = (dir / "report.csv").string();
  write_file(path, "first");
  tesselyn::platform::grant_file_path(plugin_test_app(), path, FileAccess::write);
  auto opened = call_registered(plugin_request(
      "plugin:fs|open", {{"path", path}, {"options", {{"write", true}, {"create", true}, {"truncate", true}}}}));
  ASSERT_EQ(opened.kind, Kind::json) << opened.error;
  ASSERT_EQ(call_registered(with_body(plugin_request("plugin:fs|write", {{"rid", opened.value}}), "streamed")).kind,
            Kind::json);
  // A whole write of the same file meanwhile (through another spelling of its path) leaves the
  // stream's file alone.
  const auto spelled = (dir / "." / "report.csv").string();
  tesselyn::platform::grant_file_path(plugin_test_app(), spelled, FileAccess::write);
  ASSERT_EQ(write_whole(spelled, "whole").kind, Kind::json);
  // The two names are report.csv and the stream's temporary file.
  EXPECT_EQ(names_in(dir.path()).size(), 2u) << "the stream's temporary file is gone";
  EXPECT_EQ(call_registered(plugin_request("plugin:resources|close", {{"rid", opened.value}})).kind, Kind::json);
  // The close came after the whole write, so the stream's rename is the later one and its content
  // stands.
  EXPECT_EQ(read_file(path), "streamed");
  // The rename used up the temporary name, so the target is the only entry left.
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"report.csv"});
}

// The target is absent at the open and a folder by the time of the close, so everything succeeds
// up to the last step.
TEST(FsPlugin, ACommitThatFailsLeavesNoTemporaryFile) {
  TempDir dir;
  const auto path = (dir / "target").string();
  tesselyn::platform::grant_file_path(plugin_test_app(), path, FileAccess::write);
  auto opened = call_registered(plugin_request(
      "plugin:fs|open", {{"path", path}, {"options", {{"write", true}, {"create", true}, {"truncate", true}}}}));
  ASSERT_EQ(opened.kind, Kind::json) << opened.error;
  ASSERT_EQ(call_registered(with_body(plugin_request("plugin:fs|write", {{"rid", opened.value}}), "bytes")).kind,
            Kind::json);
  // A folder that is not empty took the target's place meanwhile: the rename fails.
  std::filesystem::create_directory(path);
  write_file(std::filesystem::path(path) / "inside", "x");
  // The failure to put the file in place is reported in the answer to the close, the last call in
  // which the page can still learn of it.
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:resources|close", {{"rid", opened.value}})))
                .find("failed to write"),
            std::string::npos);
  // The one name left is the folder in the target's place. The temporary file has to go even
  // though its rename failed.
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"target"});
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

// The files this process has open in `folder` (removed ones too), by the links of /proc/self/fd.
int descriptors_open_in(const std::filesystem::path& folder) {
  // The links in /proc hold resolved paths, so the folder's path is resolved as well. The closing
  // slash keeps out neighbours with the same beginning: "/tmp/a/" does not match "/tmp/ab/file".
  const std::string inside = std::filesystem::canonical(folder).string() + "/";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // A descriptor can close between being listed and being looked at. With an error code that
    // gives an empty path, which does not match, instead of an exception.
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error).string().starts_with(inside)) ++count;
  }
  return count;
}

TEST(FsPlugin, AFileOpenedForAPageThatWentAwayClosesInsteadOfJoiningTheNextPage) {
  TempDir dir;
  const auto read_path = (dir / "opened.txt").string(), write_path = (dir / "saved.txt").string();
  write_file(read_path, "text");
  auto& app = plugin_test_app();
  tesselyn::platform::grant_file_path(app, read_path, FileAccess::read);
  tesselyn::platform::grant_file_path(app, write_path, FileAccess::write);
  struct Case {
    std::string path;
    Json options;
  };
  // Three ways to open a file: for reading, for replacing through a temporary file, and for
  // appending to the file itself. Each has something different to clean up.
  const Case cases[] = {
      {read_path, {{"read", true}}},
      {write_path, {{"write", true}, {"create", true}, {"truncate", true}}},  // through a temporary file
      {write_path, {{"write", true}, {"append", true}, {"create", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.dump());
    // Asked by one page; a reload shows the next before the file is open.
    auto request = plugin_request("plugin:fs|open", {{"path", c.path}, {"options", c.options}});
    // The request has to be built before this call, so that it still belongs to the page that is
    // leaving. The grants outlast the change of page: the read_file further down relies on one.
    tesselyn::platform::begin_new_page(app);
    // Counted after the change of page, so any growth can only come from the open that follows.
    std::size_t handles_before = 0;
    {
      // The table of handles is read under the app's mutex. The block ends before the next call,
      // so the lock is not held while waiting for an answer.
      std::lock_guard lock(app.mutex);
      handles_before = app.resources.size();
    }
    EXPECT_NE(error_of(call_registered(request)).find("has gone"), std::string::npos);
    // A call of the new page, queued behind the open: once it is answered the open is over.
    ASSERT_EQ(call_registered(plugin_request("plugin:fs|read_file", {{"path", read_path}})).kind, Kind::bytes);
    {
      std::lock_guard lock(app.mutex);
      EXPECT_EQ(app.resources.size(), handles_before) << "the old page's file joined the new page's handles";
    }
    // Counts files that were opened and then removed as well, which a look at the folder would
    // miss.
    EXPECT_EQ(descriptors_open_in(dir.path()), 0) << "the file is still open";
    auto names = names_in(dir.path());
    // Looks only for names that start with ".saved": the append case may create saved.txt itself,
    // and that is no temporary file.
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with(".saved"); }))
        << "a temporary file was left behind";
  }
  EXPECT_EQ(read_file(read_path), "text");
}

TEST(FsPlugin, WritesReplaceALinkInsteadOfWritingThroughIt) {
  TempDir dir;
  const auto outside = (dir / "outside.txt").string(), link = (dir / "link.txt").string();
  write_file(outside, "not for the page");
  std::filesystem::create_symlink(outside, link);
  auto& app = plugin_test_app();
  // The grant names the link, never the file it points to.
  tesselyn::platform::grant_file_path(app, link, FileAccess::write);

  EXPECT_EQ(write_whole(link, "saved").kind, Kind::json);
  EXPECT_EQ(read_file(outside), "not for the page");
  // The rename puts a new file where the link was, so the link is gone and its former target
  // untouched.
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(link), "saved");
  // Appending opens the file itself, and a link is refused there.
  std::filesystem::remove(link);
  // The first write turned the link into a plain file, so it has to be made again for this half of
  // the test.
  std::filesystem::create_symlink(outside, link);
  auto appended = call_registered(
      with_body(plugin_request("plugin:fs|write_file", {{"path", link}, {"options", {{"append", true}}}}), "+"));
  EXPECT_EQ(appended.kind, Kind::error);
  EXPECT_EQ(read_file(outside), "not for the page");
}

// Until the close, anyone who reads the target sees the previous export whole, never a mixture of
// old and new.
TEST(FsPlugin, AStreamedWriteReplacesTheFileOnlyWhenClosed) {
  TempDir dir;
  const auto path = (dir / "export.bin").string();
  write_file(path, "previous export");
  ::chmod(path.c_str(), 0640);
  tesselyn::platform::grant_file_path(plugin_test_app(), path, FileAccess::write);
  auto opened = call_registered(plugin_request(
      "plugin:fs|open", {{"path", path}, {"options", {{"write", true}, {"create", true}, {"truncate", true}}}}));
  ASSERT_EQ(opened.kind, Kind::json) << opened.error;
  ASSERT_EQ(call_registered(with_body(plugin_request("plugin:fs|write", {{"rid", opened.value}}), "new export")).kind,
            Kind::json);
  EXPECT_EQ(read_file(path), "previous export") << "replaced before the page closed the file";
  EXPECT_EQ(call_registered(plugin_request("plugin:resources|close", {{"rid", opened.value}})).kind, Kind::json);
  EXPECT_EQ(read_file(path), "new export");
  // The file is replaced by another one, so its permission bits last only if they are carried
  // over. Masking with 0777 drops the bits for the file type and leaves 0640.
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its permission bits";
}

TEST(FsPlugin, CallsAreAnsweredInTheOrderTheyWereMade) {
  TempDir dir;
  const auto path = (dir / "log.txt").string();
  tesselyn::platform::grant_file_path(plugin_test_app(), path, FileAccess::write);
  tesselyn::platform::grant_file_path(plugin_test_app(), path, FileAccess::read);
  auto& app = plugin_test_app();
  // One answer for each call, so all forty can be under way before the first is looked at.
  std::vector<Answer> answers(40);
  for (int i = 0; i < 40; ++i) {
    // Even calls append their number and odd calls read the file: call 0 writes "0,", call 1 must
    // read "0,", call 2 writes "1,", call 3 must read "0,1,". A read answered too early or too
    // late would show a different list.
    auto request = i % 2 == 0 ? with_body(plugin_request("plugin:fs|write_file", {{"path", path}, {"options", {{"append", true}}}}),
                                          std::to_string(i / 2) + ",")
                              : plugin_request("plugin:fs|read_file", {{"path", path}});
    // call_registered would wait for each answer and so force the order by itself. Calling the
    // handler directly queues the next call without waiting.
    tesselyn::platform::CommandHandler handler;
    {
      std::lock_guard lock(app.mutex);
      // The handler is copied under the lock and called after it is released, so it is free to
      // take the app's mutex itself. A command that is not registered makes at() throw.
      handler = app.plugin_commands.at(request.command);
    }
    handler(app, request, answers[i].respond());
  }
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    // `expected` grows with each write, so at a read it holds just the writes made before that
    // read.
    auto result = answers[i].get();
    if (i % 2 == 0) {
      ASSERT_EQ(result.kind, Kind::json) << result.error;
      expected += std::to_string(i / 2) + ",";
    } else {
      EXPECT_EQ(bytes_text(result), expected) << "read " << i << " saw the writes made before it, and only those";
    }
  }
}

}  // namespace

