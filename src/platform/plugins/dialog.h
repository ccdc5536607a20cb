// The system's open, save and message dialogs, shown over the window "main" on the main thread.
//   open    {options: {title?, defaultPath?, filters?: [{name, extensions}], multiple?, directory?}}
//           -> a path, a list of paths (multiple) or null when cancelled
//   save    {options: {title?, defaultPath?, filters?}} -> a path or null
//   message {message, title?, kind?: "info" | "warning" | "error"} -> true once dismissed with OK
// Every path the user picks joins the file scope for the rest of the run.
#pragma once

#include <string>
#include <string_view>

#include "platform/app.h"

namespace tesselyn::platform {

// The page's texts a dialog shows are cut (at a character, ending with "\u2026") to what it lays
// out at once: a megabyte of message held the window for seconds.
enum class DialogText { title, message };
inline constexpr std::size_t kMaxDialogTitleChars = 200;
inline constexpr std::size_t kMaxDialogMessageChars = 4000;
std::string dialog_text(std::string_view text, DialogText which);

void register_dialog_plugin(App& app);

}  // namespace tesselyn::platform
