// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { copyText } from "./clipboard";

function clipboard(writeText: (text: string) => Promise<void>) {
  Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
}

function copyCommand(result: boolean | Error) {
  const seen: { text: string; selected: boolean; fixed: boolean }[] = [];
  document.execCommand = vi.fn((command: string) => {
    const area = document.querySelector("textarea")!;
    seen.push({
      text: area.value,
      selected: area.selectionStart === 0 && area.selectionEnd === area.value.length,
      fixed: area.style.position === "fixed" && area.style.opacity === "0",
    });
    if (result instanceof Error) throw result;
    return command === "copy" && result;
  });
  return seen;
}

afterEach(() => vi.restoreAllMocks());

describe("copyText", () => {
  it("uses the clipboard when the page may", async () => {
    const written: string[] = [];
    clipboard(async (text) => void written.push(text));
    const seen = copyCommand(true);
    await expect(copyText("tsl_key_1")).resolves.toBe(true);
    expect(written).toEqual(["tsl_key_1"]);
    expect(seen).toEqual([]);
  });

  it.each([
    [true, true],
    [false, false],
    [new Error("not allowed"), false],
  ])("falls back to the copy command when the clipboard is refused (command gives %s)", async (result, expected) => {
    clipboard(() => Promise.reject(new DOMException("denied", "NotAllowedError")));
    const seen = copyCommand(result);
    await expect(copyText("ssh user@host")).resolves.toBe(expected);
    expect(seen).toEqual([{ text: "ssh user@host", selected: true, fixed: true }]);
    expect(document.querySelector("textarea")).toBeNull();
  });
});
