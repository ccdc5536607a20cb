// The production build as the native side embeds it: every script a file of its own (the
// content security policy allows only hashed script files, no inline script), and every file
// the page names present in the output.
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { afterAll, beforeAll, expect, it } from "vitest";

const webRoot = fileURLToPath(new URL("../..", import.meta.url));
let outDir: string;
let page: string;

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), "tesselyn-dist-"));
  await build({ configFile: join(webRoot, "vite.config.ts"), logLevel: "silent", build: { outDir, emptyOutDir: true } });
  page = readFileSync(join(outDir, "index.html"), "utf8");
});
afterAll(() => rmSync(outDir, { recursive: true, force: true }));

it("has no inline script and loads its main script as a module file", () => {
  const scripts = [...page.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/g)];
  expect(scripts.length).toBeGreaterThan(0);
  for (const [, attributes, body] of scripts) {
    expect(body!.trim()).toBe("");
    expect(attributes).toMatch(/type="module"/);
    expect(attributes).toMatch(/\bcrossorigin\b/);
    expect(attributes).toMatch(/src="\/assets\/[^"]+\.js"/);
  }
  expect(page).not.toMatch(/\son[a-z]+=/i);
  expect(page).not.toContain("data:");
});

it("names only files that the build wrote", () => {
  const named = [...page.matchAll(/(?:src|href)="(\/assets\/[^"]+)"/g)].map((m) => m[1]!);
  expect(named.some((n) => n.endsWith(".css"))).toBe(true);
  for (const file of named) expect(existsSync(join(outDir, file)), file).toBe(true);
});
