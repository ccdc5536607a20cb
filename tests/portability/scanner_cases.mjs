// The scanner of shared code, on small texts and a small tree.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";

import { scanText, scanTree } from "./scan_shared_code.mjs";

const cases = [
  // [name, text, expected findings as "line: what"]
  ["a POSIX header", "#include <unistd.h>\n", ["1: includes <unistd.h>"]],
  ["a system folder header, spaced directive", "#include <cstdio>\n#  include <sys/stat.h>\n", ["2: includes <sys/stat.h>"]],
  ["a toolkit header", "#include <gtk/gtk.h>\n#include <glib.h>\n", ["1: includes <gtk/gtk.h>", "2: includes <glib.h>"]],
  ["the tray library", "#include <libayatana-appindicator/app-indicator.h>\n", ["1: includes <libayatana-appindicator/app-indicator.h>"]],
  ["a Windows header", "#include <Windows.h>\n", ["1: includes <Windows.h>"]],
  ["<format>", "#include <format>\n", ["1: includes <format>"]],
  ["a backend's own header", '#include "platform/linux/tray_icon.h"\n', ["1: includes <platform/linux/tray_icon.h>"]],
  ["a backend header of the seam", '#include "platform/backend/tray.h"\n#include <filesystem>\n', []],
  ["an include in a line comment", "// #include <unistd.h>\n", []],
  ["an include in a block comment", "/* once:\n#include <gtk/gtk.h>\n*/\n#include <fcntl.h>\n", ["4: includes <fcntl.h>"]],
  ["an include in a string", 'const char* text = "#include <unistd.h>";\n', []],
  ["HOME read", 'auto home = std::getenv("HOME");\n', ["1: reads the variable HOME"]],
  ["an XDG variable", 'x;\ny = environment_variable("XDG_CONFIG_HOME");\n', ["2: reads the variable XDG_CONFIG_HOME"]],
  ["/proc", 'std::ifstream in("/proc/self/status");\n', ["1: reads /proc/self/status"]],
  ["HOME in comments and scope variables", '// $HOME/.tesselyn, from HOME\nconst char* p = "$HOME/.tesselyn";\n/* "HOME" */\n', []],
  ["/proc in a comment", "// the kernel's tables under /proc\n", []],
  ["a raw string with quotes and slashes", 'auto js = R"js(a "b" // c\n"HOME")js";\nauto h = getenv("HOME");\n',
    ["3: reads the variable HOME"]],
  ["a character literal quote", "if (c == '\"') x = 1;\nauto h = getenv(\"HOME\");\n", ["2: reads the variable HOME"]],
  ["a digit separator", "int n = 1'000; auto x = getenv(\"XDG_DATA_HOME\"); char q = 'q';\n", ["1: reads the variable XDG_DATA_HOME"]],
  ["an escaped quote in a string", 'auto s = "say \\"HOME\\""; // "HOME"\n', []],
];

for (const [name, text, expected] of cases) {
  const found = scanText(text).map(({ line, what }) => `${line}: ${what}`);
  assert.deepEqual(found, expected, name);
}

// In a tree, backends may use their system; shared folders may not.
const root = mkdtempSync(join(tmpdir(), "portability-"));
try {
  const files = {
    "src/platform/linux/window.cpp": "#include <gtk/gtk.h>\n",
    "src/platform/windows/window.cpp": "#include <windows.h>\n",
    "src/platform/app.cpp": "#include <unistd.h>\n",
    "src/agent/control_token.cpp": '\nconst char* home = std::getenv("HOME");\n',
    "config/app_context.cpp": "#include <cstdlib>\n",
    "src/agent/notes.txt": "#include <unistd.h>\n",
  };
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), text);
  }
  assert.deepEqual(scanTree(root).sort(), [
    "src/agent/control_token.cpp:2: reads the variable HOME",
    "src/platform/app.cpp:1: includes <unistd.h>",
  ]);
} finally {
  rmSync(root, { recursive: true, force: true });
}
console.log(`${cases.length} texts and one tree scanned as expected`);
