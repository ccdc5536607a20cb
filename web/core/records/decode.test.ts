import { describe, expect, it } from "vitest";
import {
  asBoolean,
  asEnum,
  asList,
  asListAt,
  asMap,
  asNullable,
  asNullableNumber,
  asNumber,
  asNumberList,
  asObject,
  asString,
  asStringList,
  asStringMap,
  parseJsonText,
  withPresent,
} from "./decode";

describe("decoding helpers", () => {
  it.each([
    ["text keeps a text", asString("abc"), "abc"],
    ["text of a number is the default", asString(5), ""],
    ["text with a stated default", asString(null, "both"), "both"],
    ["number keeps a finite number", asNumber(-2.5), -2.5],
    ["number refuses NaN", asNumber(Number.NaN), 0],
    ["number refuses infinity", asNumber(Number.POSITIVE_INFINITY, 7), 7],
    ["number refuses a numeric text", asNumber("12"), 0],
    ["nullable number of a text", asNullableNumber("3"), null],
    ["nullable number of -infinity", asNullableNumber(Number.NEGATIVE_INFINITY), null],
    ["nullable number keeps 0", asNullableNumber(0), 0],
    ["boolean refuses 1", asBoolean(1), false],
    ["boolean refuses the text true", asBoolean("true"), false],
    ["boolean keeps false over a true default", asBoolean(false, true), false],
    ["boolean default for null", asBoolean(null, true), true],
    ["string list drops the non-texts", asStringList(["a", 1, null, "b", {}]), ["a", "b"]],
    ["number list drops texts and non-finite numbers", asNumberList([1, "2", Number.NaN, 3]), [1, 3]],
    ["string list of an object", asStringList({ 0: "a" }), []],
    ["string map drops non-text values", asStringMap({ a: "x", b: 2, c: null }), { a: "x" }],
    ["string map of an array", asStringMap(["x"]), {}],
    ["enumeration keeps an allowed text", asEnum("b", ["a", "b"], "a"), "b"],
    ["enumeration falls back on an unknown text", asEnum("z", ["a", "b"], "a"), "a"],
    ["enumeration falls back on a non-text", asEnum(3, ["a", "b"], "b"), "b"],
    ["nullable record of null", asNullable(null, asObject), null],
    ["nullable record of a missing key", asNullable(undefined, asObject), null],
    ["nullable record of a text is decoded", asNullable("x", asObject), {}],
    ["object of an array is the array", asObject([1]), [1]],
    ["object of a text", asObject("x"), {}],
    ["list of a non-array", asList({ length: 2 }, asString), []],
    ["list decodes each object", asList([{ n: 1 }, {}], (e) => asNumber(asObject(e).n, -1)), [1, -1]],
    ["list drops entries that are not objects", asList([null, 2, "a", true, [], { n: 3 }], (e) => asObject(e).n), [3]],
    ["list under a key", asListAt({ items: [{ n: "a" }, 2] }, "items", (e) => asString(asObject(e).n)), ["a"]],
    ["list under a missing key", asListAt({ other: [1] }, "items", asString), []],
    ["list under a key of null", asListAt(null, "items", asString), []],
    ["parse of broken JSON", parseJsonText("{"), undefined],
    ["parse of a non-text", parseJsonText(5), undefined],
  ])("%s", (_name, actual, expected) => {
    expect(actual).toEqual(expected);
  });

  it("keeps a key named __proto__ as a plain key of a decoded map", () => {
    const map = asMap(JSON.parse('{"__proto__": "x", "chat": "y"}'), asString);
    expect(Object.getPrototypeOf(map)).toBe(Object.prototype);
    expect(Object.keys(map).sort()).toEqual(["__proto__", "chat"]);
    const texts = asStringMap(JSON.parse('{"__proto__": {"polluted": "yes"}}'));
    expect(Object.keys(texts)).toEqual([]);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
  });

  it("leaves out optional fields that were not given", () => {
    const record = withPresent<{ a: number; b?: string; c?: boolean }>({ a: 1 }, { b: undefined, c: false });
    expect(record).toEqual({ a: 1, c: false });
    expect("b" in record).toBe(false);
  });
});
