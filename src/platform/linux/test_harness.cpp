/*
 * In test builds, runs a script in the web view after each committed page load and prints the
 * outcome as tagged lines; in other builds attaching does nothing. attach_test_harness reads the
 * script file once and ties it to the view's load signal. on_load_changed starts the script, and
 * on_script_done receives its result later, asynchronously.
 */
#include "platform/test_harness.h"

#include "platform/linux/native_app.h"

namespace tesselyn::platform {

#ifdef TESSELYN_TEST_BUILD

namespace {

void on_script_done(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) {
    print_test_line("TESSELYN-TEST-ERROR", error ? error->message : "unknown");
    if (error) g_error_free(error);
    return;
  }
  gchar* json = jsc_value_to_json(value, 0);
  // A value with no JSON form, such as undefined, gives a null pointer, so a script that returns
  // nothing prints "null".
  print_test_line("TESSELYN-TEST-RESULT", json ? json : "null");
  g_free(json);
  g_object_unref(value);
}

struct TestScript {
  std::string body;
  int loads = 0;
  // Set when a new page is committed and cleared when it finishes, so each page runs the script
  // once.
  bool committed = false;
};

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* script = static_cast<TestScript*>(data);
  if (event == WEBKIT_LOAD_COMMITTED) script->committed = true;
  // A refused or failed navigation finishes too, without a new page.
  if (event != WEBKIT_LOAD_FINISHED || !script->committed) return;
  script->committed = false;
  print_test_line("TESSELYN-TEST-EVENT", std::string("loaded ") + webkit_web_view_get_uri(view));
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  // The script receives its run number as the argument "load": 1 for the first page, 2 for the
  // next, so one body can act differently after a reload.
  g_variant_dict_insert(&arguments, "load", "i", ++script->loads);
  webkit_web_view_call_async_javascript_function(view, script->body.c_str(), static_cast<gssize>(script->body.size()),
                                                 g_variant_dict_end(&arguments), nullptr, nullptr, nullptr,
                                                 on_script_done, nullptr);
}

}  // namespace

void attach_test_harness(App& app) {
  WebKitWebView* view = app.native->view;
  const char* path = g_getenv("TESSELYN_TEST_SCRIPT");
  gchar* text = nullptr;
  if (!path || !g_file_get_contents(path, &text, nullptr, nullptr)) return;
  auto* script = new TestScript{text};
  g_free(text);
  // The signal connection owns the script: the destroy callback deletes it when the handler is
  // disconnected or the view goes away.
  g_signal_connect_data(view, "load-changed", G_CALLBACK(on_load_changed), script,
                        [](gpointer data, GClosure*) { delete static_cast<TestScript*>(data); }, GConnectFlags(0));
}

#else

void attach_test_harness(App&) {}

#endif

}  // namespace tesselyn::platform
