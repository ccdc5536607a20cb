// Drives the real program's tray in one scenario and exits non-zero at the first failed check.
// Usage (under Xvfb and a D-Bus session of its own):
//   tray_e2e menu-and-quit|hidden-with-tray|hidden-without-tray|theme-follows <program> <stand-in daemon>
#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <X11/Xlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "standin_process.h"
#include "tray_watcher.h"

namespace fs = std::filesystem;
using tray_test::MenuEntry;

namespace {

// Runs one tray scenario against a program started as a child process, with this process acting as
// the desktop around it. main makes a throwaway home, connects to the bus, starts the tray watcher
// where the scenario wants one and calls the scenario. A scenario starts the program, waits for
// its icon, then clicks menu items and looks at menu, windows, logged requests and exit code.
// Waiting goes through wait_until, which also turns the main loop the watcher answers on; a plain
// sleep would leave the program's calls unanswered. Checks add up in this counter, which decides
// the exit code.
int failures = 0;

// Records a failure and returns, so the scenario goes on and later checks still report. Flushed at
// once, so the lines are out even if the run is killed later.
void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
}

// Runs the test's own main loop (the watcher answers there) until `done` or the time is up.
bool wait_until(const std::function<bool()>& done, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // Handles everything that is ready without blocking, so that done() is looked at between
    // batches.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A last look, for a condition that came true during the final sleep. Callers also use the
  // negated form: !wait_until(x, 2) says x stayed false for two seconds.
  return done();
}

// A file that does not exist reads as empty text, so callers can poll an output file before it has
// been made.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A child process and its result. The exit code is kept because waitpid reports an ended child
// only once; later calls to exited() answer from it.
struct Program {
  pid_t pid = -1;
  std::optional<int> exit_code;

  bool exited() {
    int status = 0;
    if (!exit_code && waitpid(pid, &status, WNOHANG) == pid)
      exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit_code.has_value();
  }
  // Asks first and kills after ten seconds. The main loop keeps turning meanwhile, so a program
  // that talks to the watcher while closing gets its answers. Does nothing for a program that has
  // already ended or never started.
  void stop() {
    if (pid > 0 && !exited()) {
      kill(pid, SIGTERM);
      if (!wait_until([this] { return exited(); }, 10)) kill(pid, SIGKILL);
      // Collects the child after SIGKILL; when it went by itself, exited() has already done so and
      // this call finds nothing.
      waitpid(pid, nullptr, 0);
    }
  }
};

// Starts the program with a home of its own; its standard output goes to `out`.
Program start_program(const std::string& program, const fs::path& home, const std::vector<std::string>& args,
                      const std::vector<std::string>& extra_env, const fs::path& out) {
  std::vector<std::string> env = {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + (home / "run").string(),
                                  "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                  "XDG_DATA_HOME=" + (home / ".local/share").string(),
                                  "XDG_CACHE_HOME=" + (home / ".cache").string()};
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  // Tells whether the caller sets this variable, so that the inherited one is left out and no name
  // appears twice; theme_follows replaces PATH this way.
  auto given = [&](const std::string& name) {
    return std::any_of(extra_env.begin(), extra_env.end(), [&](const std::string& e) { return e.starts_with(name + "="); });
  };
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // Keeps the user's own folders and desktop settings out of the run. The display and the
    // session bus address pass through, and the program needs both to meet this test.
    if (name != "HOME" && !name.starts_with("XDG_") && name != "APPIMAGE" && !given(name)) env.push_back(entry);
  }
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // The pointers lead into the strings themselves, so neither vector may change between here and
  // the spawn.
  auto pointers = [](std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
  };
  auto argv = pointers(argv_text);
  auto envp = pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Opened in the child as descriptor 1, emptied first. Standard error is left as inherited.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Program p;
  // A failed start leaves pid at -1, which stop() takes as nothing to do.
  if (posix_spawn(&p.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) p.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return p;
}

// Once this returns true, callers take the registered item without testing it again. On false they
// stop the program and leave the scenario, as the later checks need the item.
bool wait_for_item(Program& app, const fs::path& home) {
  const bool registered = wait_until([] { return tray_test::registered_item().has_value(); }, 30);
  std::string why;
  if (!registered)
    why = app.exited() ? "; the program ended with " + std::to_string(*app.exit_code) : "; the program still runs";
  check(registered, "the tray icon registered with the watcher" + why + (registered ? "" : "; output: " + slurp(home / "out.txt")));
  return registered;
}

// Puts the enabled state into the text, so one comparison of lists covers order, wording and
// state.
std::vector<std::string> labels(const std::vector<MenuEntry>& menu) {
  std::vector<std::string> out;
  for (const auto& e : menu) out.push_back((e.enabled ? "" : "(disabled) ") + e.label);
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n    " + l;
  return out;
}

// Finds visible windows whose title is exactly Tesselyn. An empty list means no match, but also
// that xdotool could not be started or hit an X error five times.
std::vector<Window> window_ids() {
  const gchar* argv[] = {"xdotool", "search", "--onlyvisible", "--name", "^Tesselyn$", nullptr};
  std::vector<Window> ids;
  // The search walks every window and fails when one vanishes meanwhile: ask again then. It
  // also exits 1 when nothing matches, so only a crash (an X error) counts as a failed search.
  for (int attempt = 0; attempt < 5; ++attempt) {
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err,
                      &status, nullptr))
      return ids;
    const bool x_error = err && std::string(err).find("X Error") != std::string::npos;
    if (!x_error) {
      std::istringstream lines(out);
      // Reads one decimal id after another and stops at the end of the output; no output gives no
      // ids.
      for (unsigned long id; lines >> id;) ids.push_back(id);
    }
    g_free(out);
    g_free(err);
    if (!x_error) return ids;
  }
  return ids;
}

int visible_windows() { return static_cast<int>(window_ids().size()); }

// What a window manager sends when the user closes a window.
bool request_close() {
  auto ids = window_ids();
  Display* display = XOpenDisplay(nullptr);
  // Needs exactly one window, so callers first wait until one is visible; with none or several it
  // sends nothing.
  if (ids.size() != 1 || !display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = ids[0];
  // This message asks the program to close its window and leaves the decision to it, which is what
  // lets the program hide the window instead. Destroying the window would skip that choice.
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, ids[0], False, NoEventMask, &event);
  // Closing the connection also sends what is still queued, so the event is on its way before this
  // returns. A true result means asked, not closed.
  XCloseDisplay(display);
  return true;
}

// Looks through the folders named "requests" that StandinProcess makes below the home. Callers end
// the head with a space, so "/api/shutdown " does not match a longer path.
bool request_logged(const fs::path& home, const std::string& head) {
  for (const auto& entry : fs::recursive_directory_iterator(home))
    if (entry.is_regular_file() && entry.path().parent_path().filename() == "requests" &&
        slurp(entry.path()).starts_with(head))
      return true;
  return false;
}

// What the test pushes as if it were the page: a running daemon with two models and two
// sessions. The page's own pushes (whatever it makes of the daemon it sees) would replace it,
// so it is pushed again every 300 ms for the rest of the run.
const char* const push_state = R"(
  const push = () => window.__TESSELYN_HOST__.invoke("tray_update", { state: { reachable: true, version: "1.2.3",
    runners: [{ modality: "Chat", model: "llama", state: "healthy" }, { modality: "Image", model: "sd", state: "loading" }],
    sessions: ["fix_tests in repo", "write docs"] } });
  await push();
  setInterval(push, 300);
  return "pushed";)";

// The daemon and the program share one home, so the token the daemon writes there is within the
// program's reach. The steps run from the least to the most final: look at the menu, end the
// sessions, then quit, after which neither process need be alive.
void menu_and_quit(GDBusConnection* bus, const std::string& program, const std::string& standin, const fs::path& home) {
  tesselyn::testing::StandinProcess daemon(standin, home, {});
  fs::path script = home / "push.js";
  // The temporary stream closes at the end of the statement, so the script is complete before the
  // program starts.
  std::ofstream(script) << push_state;
  Program app = start_program(program, home, {},
                              {"TESSELYN_TEST_DAEMON_URL=" + daemon.base_url(), "TESSELYN_TEST_SCRIPT=" + script.string()},
                              home / "out.txt");
  if (!wait_for_item(app, home)) return app.stop();
  const tray_test::Item item = *tray_test::registered_item();

  // The page may push its state at any moment, so the start-up menu is checked in the hidden scenario.
  check(wait_until([&] { return !read_menu(bus, item).empty(); }, 10), "the menu is exported");
  const std::string icon_name = item_property(bus, item, "IconName");
  const std::string icon_folder = item_property(bus, item, "IconThemePath");
  check(fs::is_regular_file(fs::path(icon_folder) / (icon_name + ".png")),
        "the icon file exists: " + icon_folder + "/" + icon_name + ".png");

  // The marker carries the script's return value, so it appears only after the first push has been
  // awaited. Waiting for it separates a page that never pushed from a menu that did not follow.
  const bool pushed_state =
      wait_until([&] { return slurp(home / "out.txt").find("TESSELYN-TEST-RESULT \"pushed\"") != std::string::npos; }, 60);
  check(pushed_state, "the page pushed its tray state; output: " + slurp(home / "out.txt"));
  // Labels travel as dbusmenu labels, where "_" marks an access key: a literal one is doubled.
  const std::vector<std::string> pushed = {"(disabled) Tesselyn is running \u00B7 1.2.3",
                                           "(disabled) Serving Chat \u2014 llama",
                                           "(disabled) Serving Image \u2014 sd (loading)",
                                           "---",
                                           "(disabled) fix__tests in repo",
                                           "(disabled) write docs",
                                           "End every session here and turn sessions off",
                                           "---",
                                           "Open Tesselyn",
                                           "Quit Tesselyn"};
  // Reads the menu afresh on each turn, since it changes some time after the push.
  const bool followed = wait_until([&] { return labels(read_menu(bus, item)) == pushed; }, 10);
  check(followed, "the menu follows the page's state:" + joined(labels(read_menu(bus, item))));
  check(item_property(bus, item, "Title") == "Tesselyn \u2014 running on this computer",
        "the title carries the running tooltip: " + item_property(bus, item, "Title"));
  check(item_property(bus, item, "IconName").ends_with("-running"), "the opaque icon is shown: " + item_property(bus, item, "IconName"));

  check(click(bus, item, "End every session here and turn sessions off"), "clicked the end-every-session item");
  check(wait_until([&] { return request_logged(home, "POST /api/sessions/terminate-all "); }, 15),
        "the end-all-sessions request reached the daemon");

  check(click(bus, item, "Quit Tesselyn"), "clicked Quit Tesselyn");
  check(wait_until([&] { return app.exited(); }, 20), "the program ended after Quit");
  // Shows -1 when the program is still running and there is no code yet.
  check(app.exit_code == 0, "the exit code is 0: " + std::to_string(app.exit_code.value_or(-1)));
  // The log files outlive the daemon; they stay until main removes the home.
  check(request_logged(home, "POST /api/shutdown "), "the shutdown request reached the daemon");
  app.stop();
}

// Follows the window through hidden, opened, closed and opened again, with the program alive
// throughout until Quit. Each click is followed by a wait for its effect, since the next step
// builds on it.
void hidden_with_tray(GDBusConnection* bus, const std::string& program, const fs::path& home) {
  Program app = start_program(program, home, {"--hidden"}, {}, home / "out.txt");
  if (!wait_for_item(app, home)) return app.stop();
  const tray_test::Item item = *tray_test::registered_item();
  // Read at once: the page pushes its own state as soon as it has loaded and asked the daemon.
  const std::vector<std::string> first = {"(disabled) Tesselyn is not running here", "---", "Open Tesselyn",
                                          "Quit Tesselyn"};
  check(labels(read_menu(bus, item)) == first, "the start-up menu:" + joined(labels(read_menu(bus, item))));
  check(item_property(bus, item, "Title") == "Tesselyn \u2014 not running on this computer",
        "the title carries the not-running tooltip: " + item_property(bus, item, "Title"));
  check(item_property(bus, item, "IconName").ends_with("-stopped"), "the faded icon is shown");
  // Two waits with different aims: up to 15 seconds for the window to be absent, then two seconds
  // in which it must not turn up.
  check(wait_until([] { return visible_windows() == 0; }, 15) && !wait_until([] { return visible_windows() != 0; }, 2),
        "the window is hidden and stays hidden");
  check(!app.exited(), "the program keeps running with its window hidden");
  check(click(bus, item, "Open Tesselyn"), "clicked Open Tesselyn");
  check(wait_until([] { return visible_windows() == 1; }, 15), "Open Tesselyn shows the window");
  check(request_close(), "asked the window to close");
  check(wait_until([] { return visible_windows() == 0; }, 15), "closing hides the window into the tray");
  // Spends the full two seconds when all is well, as it waits for an exit that must not come.
  check(!wait_until([&] { return app.exited(); }, 2), "and the program keeps running");
  check(click(bus, item, "Open Tesselyn") && wait_until([] { return visible_windows() == 1; }, 15),
        "Open Tesselyn brings the closed window back");
  check(click(bus, item, "Quit Tesselyn"), "clicked Quit Tesselyn");
  check(wait_until([&] { return app.exited(); }, 20) && app.exit_code == 0, "the program ended with code 0");
  app.stop();
}

// The desktop's settings tool is a stand-in that answers what the test writes into a file.
void theme_follows(GDBusConnection* bus, const std::string& program, const fs::path& home) {
  // The folder goes first in the PATH, so a lookup of gsettings finds this script before the
  // system's tool. The script prints the scheme file anew on each run, so rewriting that file is
  // all it takes to change the theme.
  fs::create_directories(home / "bin");
  const fs::path scheme = home / "scheme";
  std::ofstream(scheme) << "'prefer-light'\n";
  std::ofstream(home / "bin" / "gsettings") << "#!/bin/sh\ncat '" << scheme.string() << "'\n";
  // A new file is not executable, and a script that cannot be run would be passed over in the
  // PATH.
  fs::permissions(home / "bin" / "gsettings", fs::perms::owner_all);
  Program app = start_program(program, home, {}, {"PATH=" + (home / "bin").string() + ":" + g_getenv("PATH")},
                              home / "out.txt");
  if (!wait_for_item(app, home)) return app.stop();
  const tray_test::Item item = *tray_test::registered_item();
  check(item_property(bus, item, "IconName") == "tesselyn-tray-light-stopped",
        "a light theme at start gives the light icon: " + item_property(bus, item, "IconName"));
  std::ofstream(scheme, std::ios::trunc) << "'prefer-dark'\n";
  // The watcher asks every 30 s.
  const bool swapped = wait_until([&] { return item_property(bus, item, "IconName") == "tesselyn-tray-dark-stopped"; }, 45);
  check(swapped, "the icon follows the theme to dark: " + item_property(bus, item, "IconName"));
  app.stop();
}

// Depends on main not having started the watcher: --hidden must then be overruled, and closing the
// window must end the program, where in hidden_with_tray it only hides it.
void hidden_without_tray(const std::string& program, const fs::path& home) {
  Program app = start_program(program, home, {"--hidden"}, {}, home / "out.txt");
  check(wait_until([] { return visible_windows() == 1; }, 30), "without a tray host the window shows");
  // Fails on any count other than one within three seconds, so a second window is caught as well
  // as a missing one.
  check(!wait_until([] { return visible_windows() != 1; }, 3), "and stays shown, since nothing could bring it back");
  check(!app.exited(), "the program runs on without a tray");
  check(request_close(), "asked the window to close");
  check(wait_until([&] { return app.exited(); }, 20) && app.exit_code == 0,
        "without a tray, closing the window ends the program with code 0");
  app.stop();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tray_e2e menu-and-quit|hidden-with-tray|hidden-without-tray|theme-follows <program> <standin>\n");
    return 2;
  }
  const std::string scenario = argv[1];
  char pattern[] = "/tmp/tesselyn-tray-e2e-XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so the pattern has to be an array that
  // can be changed.
  const fs::path home = mkdtemp(pattern);
  fs::create_directories(home / "run");
  // This becomes the program's XDG_RUNTIME_DIR, which by convention only its owner may enter.
  fs::permissions(home / "run", fs::perms::owner_all);

  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  check(bus != nullptr, "a session bus is there (run under dbus-run-session)");
  if (!bus) return 1;
  // Started before the program, so the icon has somewhere to register from the outset.
  if (scenario != "hidden-without-tray") check(tray_test::start_watcher(bus), "the test watcher took its name");

  // Skips the scenario when the watcher did not get its name: no icon could register, and each
  // wait would run to its end.
  if (failures == 0) {
    if (scenario == "menu-and-quit") menu_and_quit(bus, argv[2], argv[3], home);
    else if (scenario == "hidden-with-tray") hidden_with_tray(bus, argv[2], home);
    else if (scenario == "hidden-without-tray") hidden_without_tray(argv[2], home);
    else if (scenario == "theme-follows") theme_follows(bus, argv[2], home);
    else check(false, "known scenario " + scenario);
  }
  std::error_code ec;
  // With an error code instead of an exception, a leftover file cannot change the result of the
  // run.
  fs::remove_all(home, ec);
  std::printf("%s\n", failures ? "tray end-to-end FAILED" : "tray end-to-end passed");
  return failures ? 1 : 0;
}
