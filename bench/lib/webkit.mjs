// The reference in WebKitGTK: the fixed workload run in a bare window's page (see
// bench/startup/bare_window.c), under the display the caller runs in.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { referenceScript } from "./figures.mjs";

/** The reference's times in a fresh bare window showing the page in `dist`. */
export async function webkitReferenceTimes(bareWindow, dist) {
  const work = mkdtempSync(join(tmpdir(), "tesselyn-bench-webkit-"));
  try {
    writeFileSync(join(work, "reference.js"), `return ${referenceScript};`);
    const child = spawn(bareWindow, [dist, join(work, "reference.js")], { stdio: ["ignore", "pipe", "ignore"] });
    let out = "";
    const times = await new Promise((resolve, reject) => {
      child.stdout.on("data", (chunk) => {
        out += chunk;
        const line = out.split("\n").find((l) => l.startsWith("BARE-RESULT "));
        if (line) resolve(JSON.parse(line.slice("BARE-RESULT ".length)));
      });
      child.on("exit", (code) => reject(new Error(`the bare window ended (${code}) without the reference`)));
    });
    child.kill("SIGTERM");
    return times;
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}
