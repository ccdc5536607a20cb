// Figures for the production bundle: every script and style sheet it holds (the main script
// first, then each screen's and library's own chunk, largest first), plain, gzip and Brotli,
// and the main script's gzip size against its goal. Builds into a temporary folder; web/dist is
// left alone. Run with bench/sse/run.sh.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { Figures, nodeReferenceTimes } from "../lib/figures.mjs";

const MAIN_SCRIPT_GOAL_KIB = 120;

const webRoot = join(import.meta.dirname, "../../web");
// This script lives outside web/, so vite is looked up from there.
const vite = createRequire(join(webRoot, "package.json")).resolve("vite");
const { build } = (await import(pathToFileURL(vite).href)) as typeof import("vite");
const outDir = mkdtempSync(join(tmpdir(), "tesselyn-bundle-"));
try {
  await build({ configFile: join(webRoot, "vite.config.ts"), logLevel: "silent", build: { outDir, emptyOutDir: true } });
  const assets = readdirSync(join(outDir, "assets"));
  const measured = assets
    .filter((name) => name.endsWith(".js") || name.endsWith(".css"))
    .map((name) => {
      const plain = readFileSync(join(outDir, "assets", name));
      return {
        name,
        plain: plain.length,
        gzip: gzipSync(plain, { level: 9 }).length,
        brotli: brotliCompressSync(plain, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
      };
    });
  // The page's entry is the script index.html loads; the rest load when a screen needs them.
  const entry = readFileSync(join(outDir, "index.html"), "utf8").match(/<script[^>]+src="[^"]*\/assets\/([^"]+\.js)"/)?.[1];
  const roleOf = (name: string) => {
    if (name === entry) return "main script";
    if (name.startsWith("index-") && name.endsWith(".css")) return "style sheet";
    return name.endsWith(".css") ? "chunk styles" : "chunk";
  };
  const order = (name: string) => ["main script", "style sheet"].indexOf(roleOf(name)) >>> 0;
  measured.sort((a, b) => order(a.name) - order(b.name) || b.gzip - a.gzip);

  const kb = (n: number) => `${(n / 1024).toFixed(1)} KiB`.padStart(11);
  console.log("production bundle        plain        gzip      Brotli");
  for (const file of measured) {
    console.log(`${roleOf(file.name).padEnd(16)} ${kb(file.plain)} ${kb(file.gzip)} ${kb(file.brotli)}   ${file.name}`);
  }
  const main = measured.find((file) => file.name === entry);
  if (main) {
    const gzipKib = main.gzip / 1024;
    const verdict = gzipKib <= MAIN_SCRIPT_GOAL_KIB ? "within" : "OVER";
    console.log(`main script gzip: ${gzipKib.toFixed(1)} KiB of the ${MAIN_SCRIPT_GOAL_KIB} KiB goal (${verdict})`);
    // A size does not move with the load; the reference is printed only to place the run.
    const figures = new Figures("bundle", "node");
    figures.reference(nodeReferenceTimes());
    figures.add("main script, gzip", gzipKib, "KiB", { most: MAIN_SCRIPT_GOAL_KIB, absolute: true });
    figures.print();
  } else {
    console.log("main script: not found in index.html");
  }
  const chunks = measured.filter((file) => roleOf(file.name) === "chunk").length;
  const others = assets.filter((name) => !measured.some((file) => file.name === name));
  console.log(`${chunks} script chunks besides the main script; other files: ${others.length} (${others.join(", ") || "none"})`);
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
