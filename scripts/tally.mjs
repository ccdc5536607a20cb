// Adds up the suites' reports into one closing line: "N passed, N failed".
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

const dir = process.argv[2];
let passed = 0;
let failed = 0;
let missing = [];

for (const [name, suite] of [["ctest.xml", "native"], ["windows.xml", "windows"],
  ["windows-release.xml", "windows installer"]]) {
  const junit = join(dir, name);
  if (!existsSync(junit)) { missing.push(suite); continue; }
  const xml = readFileSync(junit, "utf8");
  const head = /<testsuite\b[^>]*>/.exec(xml)?.[0] ?? "";
  const attr = (key) => Number(new RegExp(`\\b${key}="(\\d+)"`).exec(head)?.[1] ?? 0);
  const total = attr("tests");
  const bad = attr("failures") + attr("errors");
  passed += total - bad - attr("skipped") - attr("disabled");
  failed += bad + attr("skipped");
}

for (const name of ["unit.json", "e2e.json"]) {
  const file = join(dir, name);
  if (!existsSync(file)) { missing.push(name); continue; }
  const r = JSON.parse(readFileSync(file, "utf8"));
  passed += r.numPassedTests;
  failed += r.numFailedTests + (r.numPendingTests ?? 0) + (r.numTodoTests ?? 0);
  if (r.numFailedTestSuites) failed += r.numFailedTestSuites;
}

if (missing.length) console.log(`no report from: ${missing.join(", ")}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed || missing.length ? 1 : 0);
