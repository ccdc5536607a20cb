// Imports run down: a feature folder takes only from itself and core, core only from core, and the
// shell, the page's top, from anything. A wrong-way import would tie a feature to another's insides
// and pull its code into every chunk that loads the first.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const webRoot = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const features = ["sessions", "models", "studio", "agents", "settings"];
const top = "shell";
const layered = ["core", top, ...features];

// The models table opens the agents' dialog in its own lazy chunk; it waits for the shell to hand
// it over, as the store's device managers are.
const knownCrossings = new Set(["models/screen/ModelDirectoryTable.tsx -> agents"]);

const importPattern = /(?:\bfrom\s*|\bimport\s*\(\s*|^\s*import\s+)["']([^"']+)["']/gm;

/** The top folder a specifier names, seen from `file` (a path under web/), or null for a package. */
function folderOf(file: string, specifier: string): string | null {
  if (specifier.startsWith("@/")) return specifier.slice(2).split("/")[0] ?? null;
  if (!specifier.startsWith(".")) return null;
  return relative(webRoot, join(webRoot, dirname(file), specifier)).split(sep)[0] ?? null;
}

/** The imports of `file` that run the wrong way, as "file -> folder". */
function wrongWay(file: string, source: string): string[] {
  const from = file.split("/")[0]!;
  if (from === top) return [];
  const found: string[] = [];
  for (const [, specifier] of source.matchAll(importPattern)) {
    const to = folderOf(file, specifier!);
    if (to === null || to === from || to === "core" || !layered.includes(to)) continue;
    const crossing = `${file} -> ${to}`;
    if (!knownCrossings.has(crossing)) found.push(crossing);
  }
  return found;
}

function productFiles(folder: string): string[] {
  return readdirSync(join(webRoot, folder), { recursive: true, encoding: "utf8" })
    .filter((name) => /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name))
    .map((name) => `${folder}/${name.split(sep).join("/")}`);
}

describe("import direction", () => {
  it.each([
    ["sessions/a.ts", 'import { x } from "@/studio/markdown";', ["sessions/a.ts -> studio"]],
    ["studio/chat/a.tsx", 'import { x } from "../../sessions/list/entry";', ["studio/chat/a.tsx -> sessions"]],
    ["core/store/a.ts", 'const m = await import("@/models/manager");', ["core/store/a.ts -> models"]],
    ["settings/a.ts", 'import "@/shell/styles.css";', ["settings/a.ts -> shell"]],
    ["settings/a.ts", 'import { x } from "./b";\nimport { y } from "@/core/ui/button";', []],
    ["studio/chat/a.ts", 'import { x } from "../screens/b";\nimport { useState } from "react";', []],
    ["shell/main.tsx", 'import { x } from "@/models/manager/nodeManager";', []],
    ["models/a.ts", 'import { x } from "@/test/daemon/server";', []],
  ])("%s: %j", (file, source, expected) => {
    expect(wrongWay(file, source)).toEqual(expected);
  });

  it("no product file imports a folder above or beside its own", () => {
    const crossings = [...features, "core"].flatMap((folder) =>
      productFiles(folder).flatMap((file) => wrongWay(file, readFileSync(join(webRoot, file), "utf8"))),
    );
    expect(crossings).toEqual([]);
  });

  it("every known crossing still exists, so none outlives its cause", () => {
    for (const crossing of knownCrossings) {
      const [file, folder] = crossing.split(" -> ");
      const source = readFileSync(join(webRoot, file!), "utf8");
      const targets = [...source.matchAll(importPattern)].map(([, specifier]) => folderOf(file!, specifier!));
      expect(targets, crossing).toContain(folder);
    }
  });
});
