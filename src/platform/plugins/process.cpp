/*
 * Registers the restart command; a page gets an answer, a failure, only if restart_program
 * returns.
 */
#include "platform/plugins/process.h"

#include "platform/backend/processes.h"

namespace tesselyn::platform {

void register_process_plugin(App& app) {
  register_plugin_command(app, "plugin:process|restart",
                          [](App&, const InvokeRequest&, Respond respond) { respond(fail(restart_program())); });
}

}  // namespace tesselyn::platform
