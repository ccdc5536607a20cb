// Figures for the production bundle: the main script, the style sheet and the 3D chunk, plain,
// gzip and Brotli. Builds into a temporary folder; web/dist is left alone.
// Run with bench/sse/run.sh.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const webRoot = join(import.meta.dirname, "../../web");
// This script lives outside web/, so vite is looked up from there.
const vite = createRequire(join(webRoot, "package.json")).resolve("vite");
const { build } = (await import(pathToFileURL(vite).href)) as typeof import("vite");
const outDir = mkdtempSync(join(tmpdir(), "tesselyn-bundle-"));
try {
  await build({ configFile: join(webRoot, "vite.config.ts"), logLevel: "silent", build: { outDir, emptyOutDir: true } });
  const assets = readdirSync(join(outDir, "assets"));
  const pick = (role: string, test: (name: string) => boolean) => ({ role, name: assets.find(test) });
  // The main script is the one index.html loads: a lazy chunk of a package's "index" module may
  // be named index-*.js too.
  const entry = /src="\/assets\/([^"]+\.js)"/.exec(readFileSync(join(outDir, "index.html"), "utf8"))?.[1];
  const rows = [
    pick("main script", (n) => n === entry),
    pick("style sheet", (n) => n.startsWith("index-") && n.endsWith(".css")),
    pick("3D chunk", (n) => n.startsWith("three") && n.endsWith(".js")),
  ];
  const kb = (n: number) => `${(n / 1024).toFixed(1)} KiB`.padStart(11);
  console.log("production bundle        plain        gzip      Brotli");
  for (const { role, name } of rows) {
    if (!name) {
      console.log(`${role.padEnd(16)} (not in this build)`);
      continue;
    }
    const plain = readFileSync(join(outDir, "assets", name));
    const gzip = gzipSync(plain, { level: 9 }).length;
    const brotli = brotliCompressSync(plain, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    console.log(`${role.padEnd(16)} ${kb(plain.length)} ${kb(gzip)} ${kb(brotli)}   ${name}`);
  }
  const others = assets.filter((n) => !rows.some((r) => r.name === n));
  console.log(`other files: ${others.length} (${others.join(", ") || "none"})`);
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
