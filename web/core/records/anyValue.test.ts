// Every decoder, given any JSON value at all, yields a complete record and never throws.
import { describe, expect, it } from "vitest";
import * as conversations from "./conversations";
import * as downloads from "./downloads";
import * as folders from "./folders";
import * as gateway from "./gateway";
import * as install from "./install";
import * as runtimes from "./runtimes";
import * as sessions from "./sessions";
import * as setup from "./setup";
import * as status from "./status";
import * as telemetry from "./telemetry";
import * as tunnels from "./tunnels";

const modules = { conversations, downloads, folders, gateway, install, runtimes, sessions, setup, status, telemetry, tunnels };

const decoders = Object.entries(modules).flatMap(([moduleName, module]) =>
  Object.entries(module)
    .filter(([name, value]) => name.startsWith("decode") && typeof value === "function")
    .map(([name, value]) => [`${moduleName}.${name}`, value as (input: unknown) => unknown] as const),
);

function deeplyNested(depth: number): unknown {
  let value: unknown = "bottom";
  for (let level = 0; level < depth; level += 1) value = level % 2 === 0 ? [value] : { profile: value, update: value };
  return value;
}

const deep = deeplyNested(100_000);
const longText = "x".repeat(1_000_000);

const scalars: [string, unknown][] = [
  ["null", null],
  ["undefined", undefined],
  ["true", true],
  ["zero", 0],
  ["NaN", Number.NaN],
  ["a text", "{}"],
  ["an empty array", []],
  ["an array of junk", [null, 1, "a", [], {}]],
];

// Keys of the decoded record and of the nested objects the decoders look into.
function keysToPoison(decode: (input: unknown) => unknown): string[] {
  const decoded = decode({});
  const own = typeof decoded === "object" && decoded !== null ? Object.keys(decoded) : [];
  return [...own, "profile", "lifecycle", "class", "default", "value", "policy", "gateway", "setup", "key"];
}

describe("decoders given any JSON value", () => {
  it("cover every record module", () => {
    expect(decoders.length).toBeGreaterThan(60);
  });

  it.each(decoders)("%s reads scalars and arrays as an empty object", (name, decode) => {
    const defaults = decode({});
    for (const [, value] of scalars) {
      // Records that may be absent stay null when the key is missing or null.
      const absent = name.includes("decodeOptional") && (value === null || value === undefined);
      expect(decode(value)).toEqual(absent ? null : defaults);
    }
  });

  it.each(decoders)("%s survives deep nesting, long texts and wrong types in every key", (_name, decode) => {
    const defaults = decode({}) as object;
    const shape = Object.keys(defaults).sort();
    for (const poison of [null, deep, longText, 12, true, [deep], { set: "yes" }]) {
      const input = Object.fromEntries(keysToPoison(decode).map((key) => [key, poison]));
      const decoded = decode(input);
      expect(Object.keys(decoded as object).filter((key) => shape.includes(key)).sort()).toEqual(shape);
    }
  });

  it("decodes a list of a hundred thousand devices", () => {
    const nodes = Array.from({ length: 100_000 }, (_, index) => ({ hostname: `n${index}`, online: index % 2 === 0 }));
    const decoded = nodes.map(status.decodeFleetNode);
    expect(decoded).toHaveLength(100_000);
    expect(decoded[99_999]).toMatchObject({ hostname: "n99999", online: false });
  });
});
