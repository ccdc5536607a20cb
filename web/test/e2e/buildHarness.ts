// Bundles the harness page with the application's own build settings, into a fresh folder.
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const webRoot = fileURLToPath(new URL("../..", import.meta.url));

/** `page`: the folder under test/e2e that holds the page's index.html. */
export async function buildHarness(page = "harness"): Promise<string> {
  const outDir = mkdtempSync(join(tmpdir(), "tesselyn-harness-"));
  await build({
    configFile: false,
    logLevel: "silent",
    root: join(webRoot, "test/e2e", page),
    base: "./",
    resolve: { alias: { "@": webRoot.replace(/\/$/, "") } },
    build: { outDir, emptyOutDir: true, assetsInlineLimit: 0, modulePreload: { polyfill: false } },
  });
  return outDir;
}
