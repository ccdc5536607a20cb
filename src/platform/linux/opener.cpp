/*
 * Opens URIs and paths with the desktop's default application through GIO. A path is turned into a
 * URI first, so both share one launch and one failure text.
 */
#include "platform/backend/opener.h"

#include <gio/gio.h>

namespace tesselyn::platform {

Done open_uri_with_system(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
  std::string text = "failed to open " + uri + ": " + (error ? error->message : "unknown error");
  g_clear_error(&error);
  return Failure{std::move(text)};
}

Done open_path_with_system(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  // Characters special to URIs are escaped here: a space becomes %20.
  char* uri = g_file_get_uri(file);
  auto result = open_uri_with_system(uri);
  g_free(uri);
  g_object_unref(file);
  return result;
}

}  // namespace tesselyn::platform
