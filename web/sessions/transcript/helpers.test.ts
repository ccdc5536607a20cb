import { describe, expect, it } from "vitest";
import { configControls, contextFraction, orderedControls, tokenCount } from "./controls";
import { elicitationDefaults, validateElicitationForm, type FormValue } from "./forms";
import { binarySize, relativeToWorkspace, uriLocalPath, uriName } from "./paths";
import { emptyTranscript } from "./state";
import type { ConfigOption, ElicitationField } from "./types";

const option = (id: string, category: string, type = "select"): ConfigOption => ({
  id, name: id, description: "", category, type, currentValue: null, options: [],
});

describe("configControls", () => {
  const session = emptyTranscript.session;
  const modes = [{ id: "ask", name: "Ask", description: "asks first" }];
  const models = [{ modelId: "big", name: "Big", description: "" }];

  it("offers a mode control only when the agent has modes and no options", () => {
    const controls = configControls({ ...session, modes, currentModeId: "ask", models, currentModelId: "big" });
    expect(controls).toEqual([
      { id: "mode", name: "Mode", description: "", category: "mode", type: "select", currentValue: "ask", via: "mode", options: [{ value: "ask", name: "Ask", description: "asks first", group: "" }] },
      { id: "model", name: "Model", description: "", category: "model", type: "select", currentValue: "big", via: "config", options: [{ value: "big", name: "Big", description: "", group: "" }] },
    ]);
  });

  it("keeps select and boolean options, adds no second model control and orders by category", () => {
    const configOptions = [option("x", "other"), option("t", "thought_level"), option("txt", "other", "text"), option("m", "model"), option("b", "mode", "boolean")];
    const controls = configControls({ ...session, configOptions, modes, models, currentModelId: "big" });
    expect(controls.map((control) => `${control.id}/${control.via}`)).toEqual(["x/config", "t/config", "m/config", "b/config"]);
    expect(orderedControls([...controls, { ...option("z", "model_config"), via: "config" }, { ...option("y", "other"), via: "config" }]).map((control) => control.id)).toEqual(["b", "m", "t", "z", "x", "y"]);
  });
});

describe("context use", () => {
  it.each([
    [null, null],
    [{ used: 5, size: 0, cost: null }, null],
    [{ used: 50, size: 200, cost: null }, 0.25],
    [{ used: 300, size: 200, cost: null }, 1],
    [{ used: -5, size: 200, cost: null }, 0],
  ])("%j gives %j", (usage, fraction) => {
    expect(contextFraction(usage)).toBe(fraction);
  });

  it.each([[9_999, (9_999).toLocaleString()], [10_000, "10k"], [12_499, "12k"], [12_500, "13k"], [0, "0"]])("%i tokens read %s", (tokens, text) => {
    expect(tokenCount(tokens)).toBe(text);
  });
});

function field(fields: Partial<ElicitationField>): ElicitationField {
  return {
    name: "f", title: "f", description: "", type: "string", required: false, default: null, options: [],
    minimum: null, maximum: null, minLength: null, maxLength: null, minItems: null, maxItems: null, pattern: "", format: "",
    ...fields,
  };
}

describe("elicitation forms", () => {
  it("takes the defaults that are set", () => {
    expect(elicitationDefaults([field({ name: "a", default: "x" }), field({ name: "b" }), field({ name: "c", default: false }), field({ name: "d", default: [] })])).toEqual({ a: "x", c: false, d: [] });
  });

  const choices = [{ value: "r", title: "Red" }, { value: "g", title: "Green" }];
  const rows: [string, Partial<ElicitationField>, FormValue, string | undefined][] = [
    ["a required empty text", { required: true }, "", "Required"],
    ["a required multiselect with an empty list", { type: "multiselect", required: true, minItems: 2, options: choices }, [], "Required"],
    ["an optional missing value", { minLength: 3 }, undefined, undefined],
    ["a short text", { minLength: 3, maxLength: 1 }, "ab", "At least 3 characters"],
    ["a long text", { maxLength: 2 }, "abc", "At most 2 characters"],
    ["a text that is no mail address", { format: "email" }, "a b@c", "An email address"],
    ["a mail address", { format: "email" }, "a@b.test", undefined],
    ["a text that is no link", { format: "uri" }, "example.com", "A link"],
    ["a link", { format: "uri" }, "git+ssh://x", undefined],
    ["a text off the pattern", { pattern: "^[0-9]+$" }, "12a", "Not in the expected form"],
    ["a pattern that is no expression", { pattern: "([" }, "anything", undefined],
    ["a length failure comes before the pattern", { minLength: 5, pattern: "^x$" }, "y", "At least 5 characters"],
    ["a text for a number", { type: "number" }, "5", "A number"],
    ["a fraction for a whole number", { type: "integer" }, 2.5, "A whole number"],
    ["a number below the minimum", { type: "number", minimum: 1.5 }, 1, "At least 1.5"],
    ["a number above the maximum", { type: "integer", maximum: 10 }, 11, "At most 10"],
    ["a text for yes or no", { type: "boolean" }, "true", "Yes or no"],
    ["false for yes or no", { type: "boolean", required: true }, false, undefined],
    ["a value outside the choices", { type: "enum", options: choices }, "b", "One of the choices"],
    ["a pick outside the choices", { type: "multiselect", options: choices }, ["r", "x"], "Only the choices"],
    ["too few picks", { type: "multiselect", options: choices, minItems: 2 }, ["r"], "At least 2"],
    ["too many picks", { type: "multiselect", options: choices, maxItems: 1 }, ["r", "g"], "At most 1"],
  ];
  it.each(rows)("%s", (_, fields, value, message) => {
    const result = validateElicitationForm([field(fields)], value === undefined ? {} : { f: value });
    expect(result).toEqual(message === undefined ? {} : { f: message });
  });

  it("checks every field and ignores values of unknown fields", () => {
    const fields = [field({ name: "a", required: true }), field({ name: "b", type: "number" }), field({ name: "constructor", required: true })];
    expect(validateElicitationForm(fields, { b: 3, extra: "x" })).toEqual({ a: "Required", constructor: "Required" });
  });
});

describe("text helpers", () => {
  it.each([
    ["home/u/p/src/a.txt", "/home/u/p/", "src/a.txt"],
    ["/home/u/p", "/home/u/p/", "."],
    ["/home/u/project/a", "/home/u/p", "/home/u/project/a"],
    ["/home/u/p/a", "", "/home/u/p/a"],
    ["", "/home/u/p", ""],
    ["C:\\w\\a.txt", "C:\\w\\", "C:\\w\\a.txt"],
  ])("%j in %j is %j", (path, workspace, relative) => {
    expect(relativeToWorkspace(path, workspace)).toBe(relative);
  });

  it.each([[1023, "1023 B"], [1536, "1.5 KB"], [10_239, "10.0 KB"], [10_240, "10 KB"], [1_048_576, "1.0 MB"], [0, "0 B"]])("%i bytes read %s", (bytes, text) => {
    expect(binarySize(bytes)).toBe(text);
  });

  it.each([
    ["file:///home/u/My%20Notes.md?x=1#top", "My Notes.md"],
    ["C:\\docs\\report.pdf", "report.pdf"],
    ["https://a.test/path/", "https://a.test/path/"],
    ["https://a.test/100%", "100%"],
  ])("the name of %j is %j", (uri, name) => {
    expect(uriName(uri)).toBe(name);
  });

  it.each([
    ["file:///home/u/a%20b.txt", "/home/u/a b.txt"],
    ["file://[bad", "[bad"],
    ["https://a.test/x", null],
    ["mailto:x@y.test", null],
    ["relative/dir/a.txt", "relative/dir/a.txt"],
    ["/abs/a.txt", "/abs/a.txt"],
  ])("the local path of %j is %j", (uri, path) => {
    expect(uriLocalPath(uri)).toBe(path);
  });
});
