// Writes THIRD_PARTY_NOTICES.txt: the licences of the npm packages the web application ships
// (the non-development entries of web/package-lock.json) and of the system libraries the
// program links, from their Debian copyright files.
//   node third_party_notices.mjs <web folder> <output file>
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [webFolder, output] = process.argv.slice(2);
if (!webFolder || !output) {
  console.error("usage: third_party_notices.mjs <web folder> <output file>");
  process.exit(2);
}

// Debian renamed some library packages (the "t64" transition); the first that exists is used.
const systemLibraries = [
  ["GTK 3", ["libgtk-3-0t64", "libgtk-3-0"]],
  ["WebKitGTK", ["libwebkit2gtk-4.1-0"]],
  ["Ayatana AppIndicator", ["libayatana-appindicator3-1"]],
  ["libcurl", ["libcurl4t64", "libcurl4"]],
  ["libsodium", ["libsodium23"]],
  ["libpng", ["libpng16-16t64", "libpng16-16"]],
  ["Brotli", ["libbrotli1"]],
  ["JSON for Modern C++", ["nlohmann-json3-dev"]],
  ["GLib", ["libglib2.0-0t64", "libglib2.0-0"]],
  ["GNU C++ library", ["libstdc++6"]],
];

const rule = "=".repeat(78);
const sections = [];

function licenceText(folder) {
  if (!existsSync(folder)) return null;
  const file = readdirSync(folder).find((name) => /^(licen[cs]e|copying|notice)(\.|$)/i.test(name));
  return file ? readFileSync(join(folder, file), "utf8").trim() : null;
}

const lock = JSON.parse(readFileSync(join(webFolder, "package-lock.json"), "utf8"));
const shipped = Object.entries(lock.packages ?? {})
  .filter(([path, entry]) => path.startsWith("node_modules/") && !entry.dev)
  .sort(([a], [b]) => a.localeCompare(b));
for (const [path, entry] of shipped) {
  const name = path.slice(path.lastIndexOf("node_modules/") + "node_modules/".length);
  const text = licenceText(join(webFolder, path));
  sections.push(
    `${name} ${entry.version ?? ""}\nLicence: ${entry.license ?? "see the package"}\n\n${text ?? "(the licence text is in the package)"}`,
  );
}

for (const [title, packages] of systemLibraries) {
  const found = packages.map((name) => [name, `/usr/share/doc/${name}/copyright`]).find(([, file]) => existsSync(file));
  if (!found) continue;
  sections.push(`${title} (Debian package ${found[0]})\n\n${readFileSync(found[1], "utf8").trim()}`);
}

const heading =
  "Tesselyn desktop includes the following third-party software. Each is used under the licence given with it.";
writeFileSync(output, `${heading}\n\n${sections.map((s) => `${rule}\n${s}\n`).join("\n")}`);
