// The supervision algorithm over a scripted world: every operation it performs lands in a call
// log, and each scenario checks the whole log.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <stdexcept>
#include <thread>

#include "agent/supervision.h"

namespace tesselyn::agent {
namespace {

using Log = std::vector<std::string>;

// A daemon that answers with `version` while it runs.
struct ScriptedDaemon {
  // Nothing here means the daemon is down. The other members change this value to stop or replace
  // the daemon.
  std::optional<std::string> version;
  pid_t pid = 42;
};

// Settings at the top are chosen by a test before the run; countdown and starting are the moving
// state. The daemon changes only when an operation is called, so a scenario plays out the same way
// each time, whatever the speed of the machine.
struct World {
  Log log;
  ScriptedDaemon daemon;
  bool task_exists = false;
  int task_answers_after_delete = 0;  // status answers before the daemon of the task goes away
  std::optional<path> shipped = path("/opt/app/tesselyn");
  // Without a value the version run gave no output to use; otherwise this is the raw text, line
  // ends included.
  std::optional<std::string> version_output = std::string("1.0.0\n");
  bool shutdown_accepted = false;
  std::optional<int> stops_after_polls;  // after an accepted shutdown
  std::vector<path> existing = {"/opt/app/tesselyn"};
  // Looked up before `existing`, so a link resolves even when its own path isn't listed as a
  // regular file.
  std::map<path, path> links = {{"/usr/local/bin/tesselyn", "/opt/app/tesselyn"}};
  std::vector<ProcessEntry> processes;
  bool start_works = true;
  bool port_taken_by_old = false;   // the started copy cannot take over while the old one runs
  int start_answers_after = 1;      // polls after a start until the new daemon answers
  std::optional<std::string> started_version = std::string("1.0.0");

  // At -1 no stop is pending. With 2, the next two probes still answer, the third finds 0, takes
  // the daemon down and returns to -1.
  int countdown = -1;  // answers left before the daemon goes down
  // Probes left until the started copy answers; empty when no start is pending.
  std::optional<int> starting;

  std::optional<StatusAnswer> status() {
    // The old daemon goes down before a pending start is looked at, so a copy waiting for the port
    // can take over in the same probe.
    if (countdown == 0) daemon.version.reset();
    if (countdown >= 0) --countdown;
    // The count drops on each probe while a start is pending: 1 answers at the first probe, 3 at
    // the third. When the port is still taken, the start stays pending and is tried again at the
    // next probe.
    if (starting && --*starting <= 0 && !(port_taken_by_old && daemon.version)) {
      daemon.version = started_version;
      starting.reset();
    }
    const auto answer = daemon.version ? std::optional<StatusAnswer>(StatusAnswer{*daemon.version}) : std::nullopt;
    log.push_back("status -> " + (answer ? answer->daemon_version : std::string("down")));
    return answer;
  }

  // The operations hold a pointer to this World, so it must live as long as they are called. A
  // test may replace single operations in the returned object.
  SupervisionOps ops() {
    SupervisionOps ops;
    ops.fetch_status = [this] { return status(); };
    ops.request_shutdown = [this] {
      log.push_back(std::string("shutdown -> ") + (shutdown_accepted ? "accepted" : "refused"));
      // Accepting without a value in stops_after_polls leaves the daemon running.
      if (shutdown_accepted && stops_after_polls) countdown = *stops_after_polls;
      return shutdown_accepted;
    };
    ops.run_status = [this](const std::string& program, const std::vector<std::string>& args, unsigned timeout) {
      std::string line = program;
      for (const auto& a : args) line += " " + a;
      // One flag decides for the query, the end and the delete alike; other programs fail.
      bool ok = program == "schtasks" && task_exists;
      // Deleting the task starts the countdown for its daemon. A value of -1 leaves the daemon
      // running for good.
      if (ok && args[0] == "/Delete") countdown = task_answers_after_delete;
      log.push_back(line + " (" + std::to_string(timeout) + "s) -> " + (ok ? "ok" : "failed"));
      return ok;
    };
    ops.run_capture = [this](const std::string& program, const std::vector<std::string>& args, unsigned timeout) {
      // Only the first argument is logged, and there must be one: at() throws on an empty list.
      log.push_back(program + " " + args.at(0) + " (" + std::to_string(timeout) + "s)");
      return version_output;
    };
    // This lookup and the three after it leave no log entry, so the expected logs don't depend on
    // how often files are examined.
    ops.shipped_copy = [this] { return shipped; };
    // The order is the search order: the shipped copy, when there is one, comes before the fixed
    // places.
    ops.candidates = [](const std::optional<path>& shipped) {
      std::vector<path> list;
      if (shipped) list.push_back(*shipped);
      for (const char* p : {"/home/u/.tesselyn/bin/tesselyn", "/home/u/.local/bin/tesselyn", "/usr/local/bin/tesselyn",
                            "/usr/bin/tesselyn"}) {
        list.emplace_back(p);
      }
      return list;
    };
    ops.is_regular_file = [this](const path& file) {
      return std::find(existing.begin(), existing.end(), file) != existing.end();
    };
    ops.canonical = [this](const path& file) -> std::optional<path> {
      if (auto link = links.find(file); link != links.end()) return link->second;
      if (std::find(existing.begin(), existing.end(), file) != existing.end()) return file;
      return std::nullopt;
    };
    ops.list_processes = [this] {
      log.push_back("list processes");
      return processes;
    };
    ops.end_process = [this](pid_t pid) {
      log.push_back("end " + std::to_string(pid));
      // Ending another process is logged but leaves the daemon answering.
      if (pid == daemon.pid) daemon.version.reset();
    };
    ops.start_detached = [this](const path& program) {
      log.push_back("start " + program.string() + (start_works ? "" : " -> failed"));
      // A start only arms the count; the new version first shows in a later probe.
      if (start_works) starting = start_answers_after;
      return start_works;
    };
    // No time passes. The logged periods and the number of polls stand for the waiting, which
    // keeps the long scenarios quick.
    ops.sleep = [this](std::chrono::milliseconds period) { log.push_back("sleep " + std::to_string(period.count())); };
    return ops;
  }
};

// One poll is a sleep followed by a probe, so polls(2, 250, "down") gives four log lines.
Log polls(int times, int period, const std::string& answer) {
  Log log;
  for (int i = 0; i < times; ++i) {
    log.push_back("sleep " + std::to_string(period));
    log.push_back("status -> " + answer);
  }
  return log;
}

Log join(std::initializer_list<Log> parts) {
  Log all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The expected first entry in a world without the scheduled task. The task name contains a space
// but is a single argument; the log joins arguments with spaces.
const std::string query = "schtasks /Query /TN Tesselyn Daemon (10s) -> failed";
const std::string version_run = "/opt/app/tesselyn version (5s)";

TEST(Supervision, RightVersionAlreadyRunning) {
  World world;
  world.daemon.version = "1.0.0";
  EXPECT_TRUE(ensure_daemon_running(world.ops()));
  // The whole log is compared, so an extra shutdown, listing or start would fail the test as
  // surely as a missing call.
  EXPECT_EQ(world.log, (Log{query, "status -> 1.0.0", version_run}));
}

// With no shipped copy there is no version to compare with, so no version run appears in the log.
TEST(Supervision, NoShippedCopyAcceptsAnyVersion) {
  World world;
  world.shipped.reset();
  world.daemon.version = "0.1";
  EXPECT_TRUE(ensure_daemon_running(world.ops()));
  EXPECT_EQ(world.log, (Log{query, "status -> 0.1"}));
}

TEST(Supervision, ShippedCopyWithoutAUsableVersionKeepsTheDaemon) {
  // No output, empty output, and output whose first line is blank. The 2.0.0 in the last one
  // stands on the second line and must not be used.
  for (const std::optional<std::string>& output :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>(" \r\n2.0.0\n")}) {
    World world;
    world.daemon.version = "0.9.0";
    world.version_output = output;
    EXPECT_TRUE(ensure_daemon_running(world.ops()));
    EXPECT_EQ(world.log, (Log{query, "status -> 0.9.0", version_run}));
  }
}

TEST(Supervision, VersionsAreComparedTrimmedOnBothSides) {
  // The pairs put white space on the daemon's side, on the printed side with a further line after
  // it, and a tab in front. Each must count as 1.0.0 on both sides.
  for (const auto& [reported, printed] : std::vector<std::pair<std::string, std::string>>{
           {"1.0.0 ", "1.0.0\n"}, {"1.0.0", " 1.0.0\r\nbuild 7\n"}, {"\t1.0.0", "1.0.0"}}) {
    World world;
    world.daemon.version = reported;
    world.version_output = printed;
    EXPECT_TRUE(ensure_daemon_running(world.ops()));
    EXPECT_EQ(world.log, (Log{query, "status -> " + reported, version_run})) << "restarted a daemon of the same release";
  }
}

TEST(Supervision, OutdatedDaemonThatAcceptsShutdownIsReplaced) {
  World world;
  world.daemon.version = "0.9.0";
  world.shutdown_accepted = true;
  // Two polls still see 0.9.0, the third sees the daemon down, and only then is the shipped copy
  // started.
  world.stops_after_polls = 2;
  EXPECT_TRUE(ensure_daemon_running(world.ops()));
  EXPECT_EQ(world.log, join({{query, "status -> 0.9.0", version_run, "shutdown -> accepted"},
                             polls(2, 250, "0.9.0"),
                             polls(1, 250, "down"),
                             {"start /opt/app/tesselyn"},
                             polls(1, 500, "1.0.0")}));
}

TEST(Supervision, AcceptedShutdownThatNeverStopsFallsThroughToTheEightMorePolls) {
  World world;
  world.daemon.version = "0.9.0";
  world.shutdown_accepted = true;
  // The wait after an accepted shutdown uses up 20 polls and leaves 3 answers for the second wait
  // of up to eight. The fourth poll there finds the daemon down, so no processes are listed or
  // ended.
  world.stops_after_polls = 23;
  EXPECT_TRUE(ensure_daemon_running(world.ops()));
  EXPECT_EQ(world.log, join({{query, "status -> 0.9.0", version_run, "shutdown -> accepted"},
                             polls(20, 250, "0.9.0"),
                             polls(3, 250, "0.9.0"),
                             polls(1, 250, "down"),
                             {"start /opt/app/tesselyn"},
                             polls(1, 500, "1.0.0")}));
}

// A process is ended only when its executable resolves to a candidate and its first argument after
// the program is "agent". That selects 42, through its link, and 47, whose extra argument doesn't
// matter; the other four must be left alone.
TEST(Supervision, RefusingDaemonStartedFromACandidateIsEnded) {
  World world;
  world.daemon.version = "0.9.0";
  world.processes = {
      {42, {"/usr/local/bin/tesselyn", "agent"}, path("/usr/local/bin/tesselyn")},  // a link to the shipped copy
      {43, {"/opt/app/tesselyn", "version"}, path("/opt/app/tesselyn")},            // not the daemon's argument
      {44, {"/srv/other/tesselyn", "agent"}, path("/srv/other/tesselyn")},          // not a candidate
      {45, {"/opt/app/tesselyn"}, path("/opt/app/tesselyn")},                       // no argument at all
      {46, {"/opt/app/tesselyn", "agent"}, std::nullopt},                           // executable unknown
      {47, {"/opt/app/tesselyn", "agent", "--verbose"}, path("/opt/app/tesselyn")},
  };
  EXPECT_TRUE(ensure_daemon_running(world.ops()));
  EXPECT_EQ(world.log, join({{query, "status -> 0.9.0", version_run, "shutdown -> refused"},
                             polls(8, 250, "0.9.0"),
                             {"list processes", "end 42", "end 47"},
                             polls(1, 300, "down"),
                             {"start /opt/app/tesselyn"},
                             polls(1, 500, "1.0.0")}));
}

TEST(Supervision, OutdatedDaemonThatCannotBeStoppedIsNotReportedAsTheNewOne) {
  World world;
  world.daemon.version = "0.9.0";
  // The start itself succeeds, but the old daemon keeps answering. Since the process list is empty
  // there is nothing to end, and after 30 polls that see only 0.9.0 the run must report failure
  // instead of taking any answer as success.
  world.port_taken_by_old = true;
  EXPECT_FALSE(ensure_daemon_running(world.ops()));
  EXPECT_EQ(world.log, join({{query, "status -> 0.9.0", version_run, "shutdown -> refused"},
                             polls(8, 250, "0.9.0"),
                             {"list processes"},
                             polls(10, 300, "0.9.0"),
                             {"start /opt/app/tesselyn"},
                             polls(30, 500, "0.9.0")}));
}

TEST(Supervision, NoCanonicalCandidateMeansNoProcessListing) {
  World world;
  world.daemon.version = "0.9.0";
  // With neither files nor links no candidate resolves, so no process could be matched against
  // one.
  world.existing.clear();
  world.links.clear();
  world.port_taken_by_old = true;
  EXPECT_FALSE(ensure_daemon_running(world.ops()));
  // Only the listing is of interest here, so the rest of the log is left unchecked.
  for (const auto& line : world.log) EXPECT_NE(line, "list processes");
}

TEST(Supervision, NoDaemonStartsTheFirstExistingCandidate) {
  World world;
  world.shipped.reset();
  // Both exist, and the one earlier in the candidate order must be started. The two probes before
  // the start follow each other without a sleep.
  world.existing = {"/home/u/.local/bin/tesselyn", "/usr/bin/tesselyn"};
  world.start_answers_after = 3;
  world.started_version = "0.5.0";  // any version counts for a fresh start
  EXPECT_TRUE(ensure_daemon_running(world.ops()));
  EXPECT_EQ(world.log, join({{query, "status -> down", "status -> down", "start /home/u/.local/bin/tesselyn"},
                             polls(2, 500, "down"),
                             polls(1, 500, "0.5.0")}));
}

// With nothing to start the run fails straight after the second probe, without polling.
TEST(Supervision, NoDaemonAndNoCandidateStartsNothing) {
  World world;
  world.shipped.reset();
  world.existing.clear();
  EXPECT_FALSE(ensure_daemon_running(world.ops()));
  EXPECT_EQ(world.log, (Log{query, "status -> down", "status -> down"}));
}

TEST(Supervision, StartedDaemonThatNeverAnswersIsAFailure) {
  World world;
  // Far beyond the 30 polls that follow a start, so the run gives up after 30 times 500 ms, or 15
  // s of logged waiting.
  world.start_answers_after = 1000;
  EXPECT_FALSE(ensure_daemon_running(world.ops()));
  EXPECT_EQ(world.log, join({{query, "status -> down", "status -> down", "start /opt/app/tesselyn"},
                             polls(30, 500, "down")}));
}

// A start that reports failure must not be followed by any polls.
TEST(Supervision, FailedStartIsKnownAtOnce) {
  World world;
  world.start_works = false;
  EXPECT_FALSE(ensure_daemon_running(world.ops()));
  EXPECT_EQ(world.log, (Log{query, "status -> down", "status -> down", "start /opt/app/tesselyn -> failed"}));
}

TEST(Supervision, SecondProbeCountsWhenTheFirstFails) {
  World world;
  world.daemon.version = "1.0.0";
  // The first probe finds 0, takes the daemon down and sets the countdown back to -1, so it
  // doesn't interfere with the second.
  world.countdown = 0;  // down at the first probe...
  SupervisionOps ops = world.ops();
  auto probes = 0;
  ops.fetch_status = [&] {
    if (++probes == 2) world.daemon.version = "1.0.0";  // ...and back at the second
    return world.status();
  };
  EXPECT_TRUE(ensure_daemon_running(ops));
  // The second answer is treated like a first one: its version is still compared with the shipped
  // copy, and nothing is started.
  EXPECT_EQ(world.log, (Log{query, "status -> down", "status -> 1.0.0", version_run}));
}

TEST(Supervision, ScheduledTaskIsEndedAndDeleted) {
  World world;
  world.task_exists = true;
  world.daemon.version = "1.0.0";
  world.task_answers_after_delete = 2;
  world.existing.clear();  // nothing to start once the task's daemon is gone
  EXPECT_FALSE(ensure_daemon_running(world.ops()));
  // After the delete the task's daemon answers twice and is down at the third poll, which ends the
  // wait. The usual two probes follow, and with no file to start the run fails.
  EXPECT_EQ(world.log, join({{"schtasks /Query /TN Tesselyn Daemon (10s) -> ok", "schtasks /End /TN Tesselyn Daemon (10s) -> ok",
                              "schtasks /Delete /TN Tesselyn Daemon /F (10s) -> ok"},
                             polls(2, 250, "1.0.0"),
                             polls(1, 250, "down"),
                             {"status -> down", "status -> down"}}));
}

TEST(Supervision, ScheduledTaskDaemonThatStaysIsWaitedForTwentyPolls) {
  World world;
  world.task_exists = true;
  world.daemon.version = "1.0.0";
  // The wait stops after 20 polls even though the daemon still answers. The run then goes on with
  // the ordinary check, and as the version matches the shipped one it succeeds.
  world.task_answers_after_delete = -1;  // never goes away
  EXPECT_TRUE(ensure_daemon_running(world.ops()));
  EXPECT_EQ(world.log, join({{"schtasks /Query /TN Tesselyn Daemon (10s) -> ok", "schtasks /End /TN Tesselyn Daemon (10s) -> ok",
                              "schtasks /Delete /TN Tesselyn Daemon /F (10s) -> ok"},
                             polls(20, 250, "1.0.0"),
                             {"status -> 1.0.0", version_run}}));
}

TEST(Supervision, RunsAreSerialisedAndAFailedRunFreesTheLock) {
  std::mutex log_mutex;
  Log log;
  // The second run starts only once the first is inside the lock, however loaded the machine is.
  std::promise<void> first_inside;
  // `name` and `throws` are copied into the operations because they are gone once make_ops
  // returns; the log, its mutex and the promise are shared by reference.
  auto make_ops = [&](const std::string& name, bool throws) {
    SupervisionOps ops = World().ops();
    ops.run_status = [&, name](const std::string&, const std::vector<std::string>&, unsigned) {
      std::lock_guard lock(log_mutex);
      log.push_back(name + " begins");
      // Only the first run may do this, as a promise can be set just once.
      if (name == "a") first_inside.set_value();
      return false;
    };
    ops.shipped_copy = [] { return std::optional<path>(); };
    ops.candidates = [](const std::optional<path>&) { return std::vector<path>(); };
    ops.fetch_status = [&, name, throws]() -> std::optional<StatusAnswer> {
      // Keeps the first run busy while the second is being started.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // Thrown before the log entry, which is why "a probes" is missing from the expected log.
      if (throws) throw std::runtime_error("client failed");
      std::lock_guard lock(log_mutex);
      log.push_back(name + " probes");
      return StatusAnswer{"1"};
    };
    return ops;
  };
  const auto failing = make_ops("a", true);
  const auto healthy = make_ops("b", false);
  // The exception is caught inside the thread, since one that left the thread function would end
  // the whole program.
  std::thread first([&] { EXPECT_THROW(ensure_daemon_running(failing), std::runtime_error); });
  first_inside.get_future().wait();
  std::thread second([&] { EXPECT_TRUE(ensure_daemon_running(healthy)); });
  first.join();
  // Returns only if the failed run gave up the lock; otherwise the second run would wait for it
  // forever.
  second.join();
  EXPECT_EQ(log, (Log{"a begins", "b begins", "b probes"}));
}

}  // namespace
}  // namespace tesselyn::agent
