// The system's open, save and message dialogs, shown over the window "main" on the main thread.
//   open    {options: {title?, defaultPath?, filters?: [{name, extensions}], multiple?, directory?}}
//           -> a path, a list of paths (multiple) or null when cancelled
//   save    {options: {title?, defaultPath?, filters?}} -> a path or null
//   message {message, title?, kind?: "info" | "warning" | "error"} -> true once dismissed with OK
// Every path the user picks joins the file scope for the rest of the run.
#pragma once

#include "platform/app.h"

namespace tesselyn::platform {

void register_dialog_plugin(App& app);

}  // namespace tesselyn::platform
