/* What each answer the host hands a page costs the web process in memory: a bare WebKitGTK window
 * on a small page receives answers, either each as a script text of its own (the answer written
 * into it as a string literal, so every script is new) or each through one fixed function body with
 * the answer as its argument, in `rounds` rounds of `count`. The memory (PSS) of the web process
 * and of this process is read after each round: what keeps growing from round to round is what
 * the answers cost and never give back; what a first round takes and later ones reuse is not.
 * The reference script (argv[4]) runs in the page at the end. Prints "MEMORY-RESULT <json>".
 * Usage: answer_memory scripts|call <count> <rounds> <reference script> */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

enum { BATCH = 1000, MAX_ROUNDS = 16 };

static const char *page =
    "<!doctype html><title>answers</title><script>"
    "let sum = 0;"
    "Object.defineProperty(window, '__TESSELYN_SETTLE__', { value: (text) => { sum += JSON.parse(text).id; } });"
    "</script>";
static const char *settle_body = "window.__TESSELYN_SETTLE__ && window.__TESSELYN_SETTLE__(a)";

static gboolean by_call;
static long count, rounds, sent;
static const char *reference;
static WebKitWebView *view;
static long web_pss[MAX_ROUNDS + 1], ui_pss[MAX_ROUNDS + 1];
static gint64 started, finished;

static long pss_kib(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)pid);
  FILE *file = fopen(path, "r");
  long kib = -1;
  if (!file) return -1;
  while (fgets(line, sizeof line, file))
    if (sscanf(line, "Pss: %ld kB", &kib) == 1) break;
  fclose(file);
  return kib;
}

/* The web process is the child of this one that WebKit names so. */
static pid_t web_process(void) {
  DIR *proc = opendir("/proc");
  struct dirent *entry;
  pid_t found = 0;
  while (!found && (entry = readdir(proc))) {
    char path[300], stat[512];
    snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
    FILE *file = fopen(path, "r");
    if (!file) continue;
    if (fgets(stat, sizeof stat, file)) {
      int pid, parent;
      char name[64], state;
      if (sscanf(stat, "%d (%63[^)]) %c %d", &pid, name, &state, &parent) == 4 && parent == getpid() &&
          !strncmp(name, "WebKitWebProces", 15))
        found = pid;
    }
    fclose(file);
  }
  closedir(proc);
  return found;
}

/* Every answer sent before a call with a result has run once its result is back. */
static void synced(GObject *source, GAsyncResult *result, gpointer step) {
  GError *error = NULL;
  JSCValue *value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) {
    fprintf(stderr, "answer_memory: %s\n", error ? error->message : "no result");
    exit(1);
  }
  ((void (*)(JSCValue *))step)(value);
  g_object_unref(value);
}

static void sync_then(void (*step)(JSCValue *), const char *body) {
  webkit_web_view_call_async_javascript_function(view, body, -1, NULL, NULL, NULL, NULL, synced, step);
}

static void printed(JSCValue *times) {
  char *json = jsc_value_to_json(times, 0);
  GString *web = g_string_new(""), *ui = g_string_new("");
  for (long i = 0; i <= rounds; i++) {
    g_string_append_printf(web, "%s%ld", i ? "," : "", web_pss[i]);
    g_string_append_printf(ui, "%s%ld", i ? "," : "", ui_pss[i]);
  }
  printf("MEMORY-RESULT {\"mode\":\"%s\",\"count\":%ld,\"seconds\":%.3f,\"webKiB\":[%s],\"uiKiB\":[%s],"
         "\"reference\":%s}\n",
         by_call ? "call" : "scripts", count * rounds, (finished - started) / 1e6, web->str, ui->str, json);
  fflush(stdout);
  g_free(json);
  g_string_free(web, TRUE);
  g_string_free(ui, TRUE);
  gtk_main_quit();
}

static void read_memory(long round) {
  web_pss[round] = pss_kib(web_process());
  ui_pss[round] = pss_kib(getpid());
}

static void send_batch(void);

static void batch_taken(JSCValue *ignored) {
  if (sent % count == 0) read_memory(sent / count);
  if (sent < count * rounds) return send_batch();
  finished = g_get_monotonic_time();
  sync_then(printed, reference);
}

static void send_batch(void) {
  for (long end = MIN(sent + BATCH, count * rounds); sent < end; sent++) {
    char text[96];
    snprintf(text, sizeof text, "{\"id\":%ld,\"json\":{\"present\":false,\"at\":%ld}}", sent + 1, sent);
    if (by_call) {
      GVariantDict arguments;
      g_variant_dict_init(&arguments, NULL);
      g_variant_dict_insert(&arguments, "a", "s", text);
      /* Held and released here, as the program does: WebKit never frees floating arguments. */
      GVariant *held = g_variant_ref_sink(g_variant_dict_end(&arguments));
      webkit_web_view_call_async_javascript_function(view, settle_body, -1, held, NULL, NULL, NULL, NULL, NULL);
      g_variant_unref(held);
    } else {
      /* The answer as a string literal, as a script of its own would carry it. */
      GString *script = g_string_new("window.__TESSELYN_SETTLE__ && window.__TESSELYN_SETTLE__(\"");
      for (const char *c = text; *c; c++) {
        if (*c == '"' || *c == '\\') g_string_append_c(script, '\\');
        g_string_append_c(script, *c);
      }
      g_string_append(script, "\");");
      webkit_web_view_evaluate_javascript(view, script->str, (gssize)script->len, NULL, NULL, NULL, NULL, NULL);
      g_string_free(script, TRUE);
    }
  }
  sync_then(batch_taken, "return sum");
}

static void settled(JSCValue *ignored) {
  read_memory(0);
  started = g_get_monotonic_time();
  send_batch();
}

static void loaded(WebKitWebView *web_view, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_FINISHED) sync_then(settled, "return sum");
}

int main(int argc, char **argv) {
  if (argc != 5 || (strcmp(argv[1], "scripts") && strcmp(argv[1], "call")) || atol(argv[2]) < BATCH ||
      atol(argv[2]) % BATCH || atol(argv[3]) < 2 || atol(argv[3]) > MAX_ROUNDS) {
    fprintf(stderr, "usage: answer_memory scripts|call <count: a multiple of %d> <rounds: 2 to %d> <reference script>\n",
            BATCH, MAX_ROUNDS);
    return 2;
  }
  by_call = !strcmp(argv[1], "call");
  count = atol(argv[2]);
  rounds = atol(argv[3]);
  reference = argv[4];
  gtk_init(&argc, &argv);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
  view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  g_signal_connect(view, "load-changed", G_CALLBACK(loaded), NULL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_html(view, page, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
