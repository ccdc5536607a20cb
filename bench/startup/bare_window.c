/* The comparison point: a bare WebKitGTK window of a few lines that shows the same page, served
 * from the same folder through a custom scheme. Prints "BARE-RESULT <json>" with what the
 * script in argv[2] returns. Usage: bare_window <web dist folder> <script file> */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char *root;
/* Filled once by main and set back to NULL by loaded after its first use, so it also marks whether
   the script has still to run. */
static char *script;

static void serve(WebKitURISchemeRequest *request, gpointer data) {
  const char *path = webkit_uri_scheme_request_get_path(request);
  /* A missing path or "/" becomes index.html. Another path is joined to the folder with a single
     separator, so "/a/b.js" is read from <root>/a/b.js. */
  char *file = g_build_filename(root, (!path || !strcmp(path, "/")) ? "index.html" : path, NULL);
  char *contents; gsize length;
  if (!g_file_get_contents(file, &contents, &length, NULL)) {
    GError *error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  } else {
    const char *type = g_str_has_suffix(file, ".js") ? "text/javascript"
                     : g_str_has_suffix(file, ".css") ? "text/css" : "text/html";
    /* The stream takes over contents and frees it with g_free, so this function must not free it
       as well. The request keeps its own reference, which is why ours is dropped below. */
    GInputStream *stream = g_memory_input_stream_new_from_data(contents, length, g_free);
    webkit_uri_scheme_request_finish(request, stream, length, type);
    g_object_unref(stream);
  }
  g_free(file);
}

static void done(GObject *view, GAsyncResult *result, gpointer data) {
  JSCValue *value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, NULL);
  char *json = value ? jsc_value_to_json(value, 0) : g_strdup("null");
  printf("BARE-RESULT %s\n", json);
  /* The main loop goes on after the result, so output waiting in a pipe's buffer would not reach
     the reader until the window is closed. */
  fflush(stdout);
  g_free(json);
}

static void loaded(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  /* Load events come several times per page, and only the finished one has a complete document to
     run the script in. */
  if (event != WEBKIT_LOAD_FINISHED || !script) return;
  webkit_web_view_call_async_javascript_function(view, script, -1, NULL, NULL, NULL, NULL, done, NULL);
  script = NULL;
}

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  root = argv[1];
  /* On failure script stays NULL: the page is still shown, but loaded returns early and no result
     is printed. */
  g_file_get_contents(argv[2], &script, NULL, NULL);
  gtk_init(&argc, &argv);
  webkit_web_context_register_uri_scheme(webkit_web_context_get_default(), "bench", serve, NULL, NULL);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1160, 780);
  GtkWidget *view = webkit_web_view_new();
  g_signal_connect(view, "load-changed", G_CALLBACK(loaded), NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bench://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
