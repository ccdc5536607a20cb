// Imports run down: a feature folder takes only from itself and core, core only from core, and the
// shell, the page's top, from anything. A wrong-way import would tie a feature to another's insides
// and pull its code into every chunk that loads the first. Within a folder too no file comes back
// round to itself through what it imports, type-only imports included: files in a circle can be
// neither read nor changed one at a time.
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

/** The product file a specifier names, seen from `file`, or null for a package or a file that is no script. */
function targetOf(file: string, specifier: string, files: ReadonlySet<string>): string | null {
  let base: string;
  if (specifier.startsWith("@/")) base = specifier.slice(2);
  else if (specifier.startsWith(".")) base = relative(webRoot, join(webRoot, dirname(file), specifier)).split(sep).join("/");
  else return null;
  return [base, `${base}.ts`, `${base}.tsx`, `${base}/index.ts`, `${base}/index.tsx`].find((path) => files.has(path)) ?? null;
}

/** The groups of files that import one another round a loop, each sorted, from file paths and their sources. */
function circles(sources: ReadonlyMap<string, string>): string[][] {
  const files = new Set(sources.keys());
  const imports = new Map<string, string[]>();
  for (const [file, source] of sources) {
    const targets = [...source.matchAll(importPattern)].map(([, specifier]) => targetOf(file, specifier!, files));
    imports.set(file, targets.filter((target): target is string => target !== null));
  }
  // The strongly connected components (Tarjan): one of two files or more, or a file that imports
  // itself, is a circle.
  const order = new Map<string, number>();
  const low = new Map<string, number>();
  const stack: string[] = [];
  const onStack = new Set<string>();
  const found: string[][] = [];
  const visit = (file: string): void => {
    order.set(file, order.size);
    low.set(file, order.get(file)!);
    stack.push(file);
    onStack.add(file);
    for (const target of imports.get(file)!) {
      if (!order.has(target)) {
        visit(target);
        low.set(file, Math.min(low.get(file)!, low.get(target)!));
      } else if (onStack.has(target)) {
        low.set(file, Math.min(low.get(file)!, order.get(target)!));
      }
    }
    if (low.get(file) !== order.get(file)) return;
    const component: string[] = [];
    let member: string;
    do {
      member = stack.pop()!;
      onStack.delete(member);
      component.push(member);
    } while (member !== file);
    if (component.length > 1 || imports.get(file)!.includes(file)) found.push(component.sort());
  };
  for (const file of files) if (!order.has(file)) visit(file);
  return found.sort((a, b) => a[0]!.localeCompare(b[0]!));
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

  it.each<[string, Record<string, string>, string[][]]>([
    [
      "two files that take from each other, one of them types only",
      { "core/a.ts": 'import { b } from "./b";', "core/b.ts": 'import type { A } from "./a";' },
      [["core/a.ts", "core/b.ts"]],
    ],
    [
      "a loop through the alias, a folder's index and a re-export, beside a file outside it",
      {
        "core/store/types.ts": 'import type { S } from "./slice";',
        "core/store/slice/index.ts": 'export { s } from "./s";',
        "core/store/slice/s.tsx": 'import type { AppState } from "@/core/store/types";',
        "shell/main.tsx": 'import { s } from "@/core/store/slice";',
      },
      [["core/store/slice/index.ts", "core/store/slice/s.tsx", "core/store/types.ts"]],
    ],
    [
      "two loops, a lazy import closing one",
      {
        "shell/a.ts": 'const b = () => import("./b");',
        "shell/b.ts": 'import { a } from "./a";',
        "core/x.ts": 'import { x } from "./x";',
      },
      [["core/x.ts"], ["shell/a.ts", "shell/b.ts"]],
    ],
    [
      "imports that only run down, to files, packages and styles",
      {
        "core/a.ts": 'import { b } from "./b";\nimport { c } from "@/core/c";',
        "core/b.ts": 'import { c } from "./c";\nimport { create } from "zustand";',
        "core/c.ts": 'import "./c.css";',
      },
      [],
    ],
  ])("circles: %s", (_, sources, expected) => {
    expect(circles(new Map(Object.entries(sources)))).toEqual(expected);
  });

  it("no product file sits in an import circle", () => {
    const files = layered.flatMap(productFiles);
    expect(circles(new Map(files.map((file) => [file, readFileSync(join(webRoot, file), "utf8")])))).toEqual([]);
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
