import { describe, expect, it } from "vitest";
import { decodeProvider } from "@/core/records/runtimes";
import { digitsOnly, hintParts, initialFields, runtimeSettings, settingsChanges } from "./settingsForm";

const full = runtimeSettings(
  decodeProvider({
    settings: [
      { key: "baseUrl", value: "http://127.0.0.1:11434" },
      { key: "apiKey", value: { set: true } },
      { key: "contextLength", value: 8192 },
    ],
  }),
);
const initial = initialFields(full);

describe("the settings dialog", () => {
  it("starts from the address and context, never from the key", () => {
    expect(initial).toEqual({ address: "http://127.0.0.1:11434", key: "", context: "8192" });
    const odd = runtimeSettings(decodeProvider({ settings: [{ key: "baseUrl", value: 3 }, { key: "contextLength", value: 0 }] }));
    expect(initialFields(odd)).toEqual({ address: "", key: "", context: "" });
  });

  it.each([
    ["nothing changed still sends the context", {}, { contextLength: 8192 }],
    ["a changed address goes trimmed", { address: " http://10.0.0.2:11434 " }, { baseUrl: "http://10.0.0.2:11434", contextLength: 8192 }],
    ["a typed key goes trimmed", { key: " sk-new " }, { apiKey: "sk-new", contextLength: 8192 }],
    ["blanks in the key field are no key", { key: "   " }, { contextLength: 8192 }],
    ["an emptied context is the default", { context: "" }, { contextLength: 0 }],
    ["a typed context is its number", { context: "32768" }, { contextLength: 32768 }],
  ])("%s", (_, typed, body) => {
    expect(settingsChanges(full, initial, { ...initial, ...typed })).toEqual(body);
  });

  it("sends nothing of settings the runtime does not have", () => {
    const keyOnly = runtimeSettings(decodeProvider({ settings: [{ key: "apiKey", value: { set: false } }, { key: "colour", value: "red" }] }));
    expect(settingsChanges(keyOnly, initialFields(keyOnly), { address: "x", key: "", context: "12" })).toEqual({});
  });

  it.each([
    ["12a3", "123"],
    ["-4.5e2", "452"],
    ["", ""],
  ])("keeps only the digits of %j", (typed, kept) => {
    expect(digitsOnly(typed)).toBe(kept);
  });

  it.each([
    ["get one at https://example.test/keys", [{ text: "Get one at " }, { link: "https://example.test/keys", label: "example.test/keys" }, { text: "." }]],
    ["keys (https://a.test/k) work", [{ text: "Keys (" }, { link: "https://a.test/k", label: "a.test/k" }, { text: ") work." }]],
    ["plain", [{ text: "Plain." }]],
  ])("hint %j", (hint, parts) => {
    expect(hintParts(hint)).toEqual(parts);
  });
});
