// The soak bench's tray: a StatusNotifier watcher on the session bus (the tray tests' own), so
// that the program has a tray and closing its window hides it. Lines on standard input drive it:
//   hide <window id>   asks the window to close, as a window manager does when the user closes it
//   show               clicks "Open Tesselyn" in the tray menu
// Each is answered with "ok <command>" or "failed <command>"; "ready" once the watcher name is
// owned. It ends when its input closes.
#include <X11/Xlib.h>
#include <gio/gio.h>

#include <cstdio>
#include <string>

#include "tray_watcher.h"

namespace {

GDBusConnection* bus = nullptr;
GMainLoop* loop = nullptr;

bool request_close(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  XCloseDisplay(display);
  return sent;
}

bool run(const std::string& line) {
  if (line.rfind("hide ", 0) == 0) return request_close(std::stoul(line.substr(5), nullptr, 0));
  if (line == "show") {
    const auto item = tray_test::registered_item();
    return item && tray_test::click(bus, *item, "Open Tesselyn");
  }
  return false;
}

gboolean on_input(GIOChannel* input, GIOCondition, gpointer) {
  gchar* text = nullptr;
  gsize length = 0;
  if (g_io_channel_read_line(input, &text, &length, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
  }
  std::string line(text, length);
  g_free(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  bool ok = false;
  try {
    ok = run(line);
  } catch (const std::exception&) {
    // A window id that is not a number.
  }
  std::printf("%s %s\n", ok ? "ok" : "failed", line.c_str());
  std::fflush(stdout);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus || !tray_test::start_watcher(bus)) {
    std::fprintf(stderr, "tray_host: no session bus, or the watcher name is taken\n");
    return 1;
  }
  loop = g_main_loop_new(nullptr, FALSE);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, nullptr);
  std::printf("ready\n");
  std::fflush(stdout);
  g_main_loop_run(loop);
  return 0;
}
