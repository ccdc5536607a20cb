#include "plugin_test_support.h"

#include "platform/plugins/http.h"

namespace tesselyn::testing {

platform::App& plugin_test_app() {
  static platform::App& app = [] () -> platform::App& {
    platform::App& created = platform::create_app({"native_tests"});
    platform::register_http_plugin(created);
    return created;
  }();
  return app;
}

}  // namespace tesselyn::testing
