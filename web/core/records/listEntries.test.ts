// Every list a decoder reads keeps only the entries that are objects: a null, a number, a text,
// a boolean or a nested list among records never becomes a record made of defaults.
import { describe, expect, it } from "vitest";
import * as conversations from "./conversations";
import * as downloads from "./downloads";
import * as folders from "./folders";
import * as gateway from "./gateway";
import * as install from "./install";
import * as reporting from "./reporting";
import * as runtimes from "./runtimes";
import * as sessions from "./sessions";
import * as setup from "./setup";
import * as status from "./status";
import * as telemetry from "./telemetry";
import * as toolServers from "./toolServers";
import * as tunnels from "./tunnels";

const modules = { conversations, downloads, folders, gateway, install, reporting, runtimes, sessions, setup, status, telemetry, toolServers, tunnels };

const decoders = Object.entries(modules).flatMap(([moduleName, module]) =>
  Object.entries(module)
    .filter(([name, value]) => name.startsWith("decode") && typeof value === "function")
    .map(([name, value]) => [`${moduleName}.${name}`, value as (input: unknown) => unknown] as const),
);

// Lists and objects handed to the decoder, so that what it passes through unread is told apart.
const given = new WeakSet<object>();

/**
 * An answer whose every key holds a list of one record (itself such an answer, a few levels
 * deep) among entries that are not records, and one text and one number for lists of those.
 */
function everyKeyAList(depth: number): object {
  const answer = new Proxy(
    {},
    {
      get: (_target, key) => {
        if (typeof key !== "string" || depth > 4) return undefined;
        const list = [null, 7, "x", true, [], everyKeyAList(depth + 1)];
        given.add(list);
        return list;
      },
    },
  );
  given.add(answer);
  return answer;
}

/** Every list among the decoded values, with where it lies. */
function listsIn(value: unknown, path = "", seen = new WeakSet<object>()): [string, unknown[]][] {
  if (typeof value !== "object" || value === null || given.has(value) || seen.has(value)) return [];
  seen.add(value);
  const here: [string, unknown[]][] = Array.isArray(value) ? [[path, value]] : [];
  return [...here, ...Object.entries(value).flatMap(([key, inner]) => listsIn(inner, `${path}.${key}`, seen))];
}

describe("lists of records given entries that are not objects", () => {
  it("cover every record module", () => {
    expect(decoders.length).toBeGreaterThan(70);
  });

  it.each(decoders)("%s keeps only the record", (_name, decode) => {
    const decoded = decode(everyKeyAList(0));
    for (const [path, list] of listsIn(decoded)) {
      // A list of records holds the one record; a list of texts or numbers its one text or number.
      expect({ path, length: list.length }).toEqual({ path, length: Math.min(list.length, 1) });
      expect({ path, entry: list[0] }).not.toEqual({ path, entry: null });
    }
  });

  it("reaches the lists of the records", () => {
    const lists = decoders.flatMap(([name, decode]) => listsIn(decode(everyKeyAList(0))).map(([path]) => `${name}${path}`));
    expect(lists).toEqual(expect.arrayContaining(["status.decodeNodeProfile.runtimes", "gateway.decodeModelDirectory.models"]));
    expect(lists.length).toBeGreaterThan(100);
  });
});
