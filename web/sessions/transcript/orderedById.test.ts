import { describe, expect, it } from "vitest";
import { emptyOrdered, orderedFrom, orderedGet, orderedHas, orderedPut, orderedRemove, orderedValues, type OrderedById } from "./orderedById";

type Step = readonly ["put", string, string] | readonly ["remove", string];

function apply(list: OrderedById<string>, step: Step): OrderedById<string> {
  return step[0] === "put" ? orderedPut(list, step[1], step[2]) : orderedRemove(list, step[1]);
}

/** The same steps on a plain array of [id, value] pairs, copied at every step. */
function model(pairs: readonly (readonly [string, string])[], step: Step): (readonly [string, string])[] {
  const rest = pairs.filter(([id]) => id !== step[1]);
  return step[0] === "put" ? [...rest, [step[1], step[2]]] : rest;
}

const values = (pairs: readonly (readonly [string, string])[]) => pairs.map(([, value]) => value);

/** A small seeded generator, so that a failing sequence can be replayed from its seed. */
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state * 1_664_525 + 1_013_904_223) >>> 0;
    return state / 2 ** 32;
  };
}

describe("ordered by id", () => {
  it.each<[string, Step[], string[]]>([
    ["puts keep the order they came in", [["put", "a", "A"], ["put", "b", "B"], ["put", "c", "C"]], ["A", "B", "C"]],
    ["an id put again moves to the end with its new value", [["put", "a", "A"], ["put", "b", "B"], ["put", "a", "A2"]], ["B", "A2"]],
    ["removing from the middle keeps the others in order", [["put", "a", "A"], ["put", "b", "B"], ["put", "c", "C"], ["remove", "b"]], ["A", "C"]],
    ["removing an id that is not there changes nothing", [["put", "a", "A"], ["remove", "z"]], ["A"]],
    ["a removed id put again goes to the end", [["put", "a", "A"], ["put", "b", "B"], ["remove", "a"], ["put", "a", "A3"]], ["B", "A3"]],
    ["removing the last, then putting the one before it again", [["put", "a", "A"], ["put", "b", "B"], ["remove", "b"], ["put", "a", "A"]], ["A"]],
  ])("%s", (_name, steps, expected) => {
    const list = steps.reduce(apply, emptyOrdered<string>());
    expect(orderedValues(list)).toEqual(expected);
    expect(list.size).toBe(expected.length);
  });

  it("answers the same list for a change that changes nothing", () => {
    const list = orderedPut(orderedPut(emptyOrdered<string>(), "a", "A"), "b", "B");
    expect(orderedPut(list, "b", "B")).toBe(list);
    expect(orderedRemove(list, "z")).toBe(list);
    expect(orderedPut(list, "a", "A")).not.toBe(list);
  });

  it("reads values by id, and a frozen array that is the same each time", () => {
    const list = orderedFrom([["a", "A"], ["b", "B"], ["a", "A2"]]);
    expect([orderedGet(list, "a"), orderedGet(list, "b"), orderedGet(list, "c")]).toEqual(["A2", "B", undefined]);
    expect([orderedHas(list, "b"), orderedHas(list, "c")]).toEqual([true, false]);
    expect(orderedValues(list)).toEqual(["B", "A2"]);
    expect(orderedValues(list)).toBe(orderedValues(list));
    expect(Object.isFrozen(orderedValues(list))).toBe(true);
  });

  it.each([1, 2, 3, 4])("every version keeps what it held, through thousands of changes (seed %i)", (seed) => {
    const next = random(seed);
    const ids = Array.from({ length: 40 }, (_, index) => `r${index}`);
    let list = emptyOrdered<string>();
    let expected: (readonly [string, string])[] = [];
    const versions: [OrderedById<string>, (readonly [string, string])[]][] = [];
    for (let index = 0; index < 3_000; index += 1) {
      const id = ids[Math.floor(next() * ids.length)] as string;
      const step: Step = next() < 0.5 ? ["put", id, `${id}@${index}`] : ["remove", id];
      list = apply(list, step);
      expected = model(expected, step);
      versions.push([list, expected]);
    }
    const read = (version: OrderedById<string>) => [version.size, orderedValues(version), ids.map((id) => orderedGet(version, id))];
    const held = (pairs: (readonly [string, string])[]) => [pairs.length, values(pairs), ids.map((id) => pairs.find(([key]) => key === id)?.[1])];
    expect(versions.map(([version]) => read(version))).toEqual(versions.map(([, pairs]) => held(pairs)));
  });

  it("a change to an older version starts a line of its own and leaves the newer one alone", () => {
    const base = orderedFrom([["a", "A"], ["b", "B"]]);
    const newer = orderedPut(orderedRemove(base, "a"), "c", "C");
    const fork = orderedPut(base, "d", "D");
    const forkAgain = orderedRemove(fork, "b");
    const newerAgain = orderedPut(newer, "a", "A2");
    expect(orderedValues(base)).toEqual(["A", "B"]);
    expect(orderedValues(newer)).toEqual(["B", "C"]);
    expect(orderedValues(fork)).toEqual(["A", "B", "D"]);
    expect(orderedValues(forkAgain)).toEqual(["A", "D"]);
    expect(orderedValues(newerAgain)).toEqual(["B", "C", "A2"]);
    // Two changes to the same version give two lines that do not see each other.
    const left = orderedPut(base, "x", "X");
    const right = orderedPut(base, "y", "Y");
    expect([orderedValues(left), orderedValues(right)]).toEqual([["A", "B", "X"], ["A", "B", "Y"]]);
  });

  it("empty lists are shared safely: what one line puts, another never sees", () => {
    const none = emptyOrdered<string>();
    const one = orderedPut(none, "a", "A");
    const other = orderedPut(none, "b", "B");
    expect([orderedValues(none), orderedValues(one), orderedValues(other)]).toEqual([[], ["A"], ["B"]]);
  });
});
