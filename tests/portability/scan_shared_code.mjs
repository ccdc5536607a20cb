// Finds what would tie shared native code to one system: a toolkit's or the system C interface's
// header, a header of one backend, <format> (missing from the Windows tool chain), or a read of
// /proc, HOME or an XDG variable. Comments do not count; string literals do (that is where such
// reads are written).
//
//   node scan_shared_code.mjs <source root>   prints "file:line: what" for each finding and exits 1
//                                             when there is any
import { readdirSync, readFileSync } from "node:fs";
import { join, relative, sep } from "node:path";
import { pathToFileURL } from "node:url";

// Folders of code every platform builds, and the backend folders inside them.
export const sharedFolders = ["src", "config"];
export const backendFolders = ["src/platform/linux", "src/platform/windows"];

const forbiddenHeaders = [
  // Toolkits of one desktop.
  /^(gtk|gdk|gdk-pixbuf|gio|glib|gobject|webkit2?|JavaScriptCore|jsc|libsoup|libayatana-appindicator|libappindicator)\//,
  /^(glib|glib-unix|gio|gtk|webkit2)\.h$/,
  // The C interface of POSIX systems.
  /^(sys|netinet|arpa|net)\//,
  /^(unistd|fcntl|signal|pwd|grp|dirent|spawn|poll|pthread|sched|semaphore|fnmatch|glob|wordexp|libgen|dlfcn|termios|syslog|netdb|ifaddrs|utime|ftw|elf|link|ucontext|malloc)\.h$/,
  // The Windows interface.
  /^(windows|winsock2|ws2tcpip|winhttp|wininet|shellapi|shlobj|shlwapi|objbase|combaseapi|tlhelp32|psapi|wincrypt|bcrypt|io|direct|process|conio)\.h$/i,
  // HTTP goes through the backend's client.
  /^curl\//,
  // Not in the Windows tool chain's library.
  /^format$/,
  // A backend's own headers.
  /^platform\/(linux|windows)\//,
];

// Splits C++ text into its code with comments and literals blanked out (line breaks kept), and
// its string literals (raw ones too) with the line each begins on.
export function tokens(text) {
  let code = "";
  const strings = [];
  let line = 1;
  let i = 0;
  const blank = (part) => part.replace(/[^\n]/g, " ");
  const take = (stop) => {
    const part = text.slice(i, stop);
    line += part.split("\n").length - 1;
    i = stop;
    return part;
  };
  while (i < text.length) {
    const c = text[i];
    if (c === "/" && text[i + 1] === "/") {
      const end = text.indexOf("\n", i);
      code += blank(take(end < 0 ? text.length : end));
    } else if (c === "/" && text[i + 1] === "*") {
      const end = text.indexOf("*/", i + 2);
      code += blank(take(end < 0 ? text.length : end + 2));
    } else if (c === '"') {
      const startLine = line;
      const raw = /(?:^|[^\w])(?:u8|[uUL])?R$/.test(text.slice(Math.max(0, i - 4), i));
      let value;
      if (raw) {
        const open = text.indexOf("(", i);
        const close = `)${text.slice(i + 1, open)}"`;
        const end = text.indexOf(close, open);
        const stop = end < 0 ? text.length : end + close.length;
        value = text.slice(open + 1, stop - close.length);
        code += blank(take(stop));
      } else {
        let j = i + 1;
        while (j < text.length && text[j] !== '"' && text[j] !== "\n") j += text[j] === "\\" ? 2 : 1;
        value = text.slice(i + 1, j);
        code += `"${" ".repeat(Math.max(0, j - i - 1))}"`;
        take(Math.min(j + 1, text.length));
      }
      strings.push({ line: startLine, value });
    } else if (c === "'" && !/[0-9a-fA-F]/.test(text[i - 1] ?? "")) {
      // A character literal (a quote after a digit separates the digits of a number).
      let j = i + 1;
      while (j < text.length && text[j] !== "'" && text[j] !== "\n") j += text[j] === "\\" ? 2 : 1;
      code += blank(take(Math.min(j + 1, text.length)));
    } else {
      code += take(i + 1);
    }
  }
  return { code, strings };
}

// Every finding in one file's text: { line, what }.
export function scanText(text) {
  const findings = [];
  const { code, strings } = tokens(text);
  const lines = text.split("\n");
  code.split("\n").forEach((codeLine, index) => {
    // The directive is found in the code (so not in a comment) and its header read from the text.
    if (!/^\s*#\s*include\b/.test(codeLine)) return;
    const include = /^\s*#\s*include\s*[<"]([^>"]+)[>"]/.exec(lines[index]);
    if (include && forbiddenHeaders.some((pattern) => pattern.test(include[1])))
      findings.push({ line: index + 1, what: `includes <${include[1]}>` });
  });
  for (const { line, value } of strings) {
    if (value.startsWith("/proc")) findings.push({ line, what: `reads ${value}` });
    else if (value === "HOME") findings.push({ line, what: "reads the variable HOME" });
    else if (/^XDG_[A-Z_]*$/.test(value)) findings.push({ line, what: `reads the variable ${value}` });
  }
  return findings.sort((a, b) => a.line - b.line);
}

function* sourceFiles(root, folder) {
  for (const entry of readdirSync(join(root, folder), { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) {
      if (!backendFolders.includes(path.split(sep).join("/"))) yield* sourceFiles(root, path);
    } else if (/\.(cpp|h|hpp|cc|inc)$/.test(entry.name)) {
      yield path;
    }
  }
}

export function scanTree(root) {
  const findings = [];
  for (const folder of sharedFolders)
    for (const file of sourceFiles(root, folder))
      for (const finding of scanText(readFileSync(join(root, file), "utf8")))
        findings.push(`${relative(root, join(root, file)).split(sep).join("/")}:${finding.line}: ${finding.what}`);
  return findings;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const findings = scanTree(process.argv[2] ?? ".");
  for (const finding of findings) console.log(finding);
  if (findings.length > 0) {
    console.log(`${findings.length} place(s) in shared code depend on one system; move them behind a backend header`);
    process.exit(1);
  }
  console.log("shared code depends on no system of its own");
}
