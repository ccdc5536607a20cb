// A desktop notification server of the test's own on the session bus: it owns
// org.freedesktop.Notifications, prints "ready" once it does, and prints every notification it
// is asked to show as one line "NOTIFY\t<app>\t<summary>\t<body>". It ends when its input closes.
#include <gio/gio.h>

#include <cstdio>

namespace {

// Answers the desktop notification calls on the session bus and turns each Notify into a line of
// output. main puts the object on the bus, asks for the name and then runs a main loop; from there
// on_call serves the calls, and the callbacks for the name and for standard input decide when the
// loop ends. This text is the contract between them: GDBus checks incoming calls against it, so
// on_call can unpack its arguments without testing their types.
const char* const server_xml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>)";

// The last id given out. Notify raises it before replying, so the first notification gets 1.
guint32 shown = 0;

// Tabs and line breaks inside a field would break the one-line form.
void print_field(const gchar* text) {
  // Going byte by byte is enough for UTF-8, since neither character can occur inside a longer
  // sequence.
  for (const gchar* c = text; *c; ++c) std::fputc(*c == '\t' || *c == '\n' ? ' ' : *c, stdout);
}

// Runs on the main loop's thread, so the counter and the output need no lock. Each branch answers
// the invocation once; a caller left without an answer would wait until its own time-out.
void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
             GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(method, "Notify") == 0) {
    const gchar *app = nullptr, *summary = nullptr, *body = nullptr;
    // The & forms borrow text from the parameters, so nothing is freed here and the pointers must
    // not outlive the call. A nullptr skips its argument, among them the id to replace: a
    // replacement is printed and numbered like a new notification.
    g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, nullptr, nullptr, &summary, &body, nullptr, nullptr, nullptr);
    std::fputs("NOTIFY\t", stdout);
    print_field(app);
    std::fputc('\t', stdout);
    print_field(summary);
    std::fputc('\t', stdout);
    print_field(body);
    std::fputc('\n', stdout);
    // Output to a pipe is held back in a buffer, so without this the reader would not see the line
    // yet. It also puts the line out before the sender gets its reply.
    std::fflush(stdout);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", ++shown));
  } else if (g_strcmp0(method, "GetCapabilities") == 0) {
    const gchar* capabilities[] = {"body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else if (g_strcmp0(method, "GetServerInformation") == 0) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "test-notifications", "tesselyn", "1", "1.2"));
  } else {
    // CloseNotification ends here; it declares no result, so the reply is empty.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

}  // namespace

int main() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "no session bus: %s\n", error ? error->message : "?");
    return 1;
  }
  static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(server_xml, nullptr);
  // Registered before the name is requested, so a client that sees the name also finds the object
  // behind it.
  g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0], &vtable, nullptr,
                                    nullptr, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // If the name is taken by another owner or lost later, the second callback ends the loop; in the
  // first case "ready" is never printed.
  g_bus_own_name_on_connection(
      bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer) {
        std::puts("ready");
        std::fflush(stdout);
      },
      [](GDBusConnection*, const gchar*, gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); }, loop,
      nullptr);
  // The test holds our input open; when it ends, however it ends, so do we.
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_HUP | G_IO_IN | G_IO_ERR),
                 [](GIOChannel* channel, GIOCondition, gpointer loop) -> gboolean {
                   gchar buffer[256];
                   gsize read = 0;
                   // Bytes that arrive are thrown away and the watch stays. End of input or a read
                   // error gives another status and ends the loop.
                   if (g_io_channel_read_chars(channel, buffer, sizeof buffer, &read, nullptr) != G_IO_STATUS_NORMAL ||
                       read == 0) {
                     g_main_loop_quit(static_cast<GMainLoop*>(loop));
                     return FALSE;
                   }
                   return TRUE;
                 },
                 loop);
  g_main_loop_run(loop);
  return 0;
}
