// THIRD_PARTY_NOTICES.txt names every npm package the web application ships, with its licence
// text, and the system libraries the program links.
// Usage: node notices_test.mjs <THIRD_PARTY_NOTICES.txt> <web/package-lock.json>
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

const [noticesFile, lockFile] = process.argv.slice(2);
try {
  const notices = readFileSync(noticesFile, "utf8");
  const lock = JSON.parse(readFileSync(lockFile, "utf8"));
  const shipped = Object.entries(lock.packages)
    .filter(([path, entry]) => path.startsWith("node_modules/") && !entry.dev)
    .map(([path, entry]) => `${path.slice(path.lastIndexOf("node_modules/") + 13)} ${entry.version}`);
  assert.ok(shipped.length > 0);
  for (const heading of shipped) assert.ok(notices.includes(`\n${heading}\n`), `missing ${heading}`);
  const developmentOnly = Object.entries(lock.packages).find(([path, entry]) => entry.dev && path.endsWith("node_modules/vitest"));
  assert.ok(developmentOnly && !notices.includes("\nvitest "), "development tools are not shipped");
  assert.match(notices, /\nreact [\d.]+\nLicence: MIT\n\nMIT License/);
  for (const library of ["WebKitGTK", "libcurl", "libsodium"]) assert.match(notices, new RegExp(`\\n${library} \\(Debian package `));
  console.log(`${shipped.length} packages and the system libraries: passed`);
} catch (error) {
  console.error(`third-party notices: FAILED: ${error.stack ?? error}`);
  process.exitCode = 1;
}
