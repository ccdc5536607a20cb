// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SessionEvent } from "@/core/streams/sessionEvents";

// A terminal that parses each write a turn after it was given, and reads its bytes only then, as
// the real one does: a batch changed before its write called back shows up as wrong output.
const parsed: Uint8Array[] = [];
const writes: number[] = [];
const terminals: { options: { cursorBlink?: boolean } }[] = [];
/** Called after each write the terminal has parsed. */
let afterParse: () => void = () => undefined;
vi.mock("@xterm/xterm", () => ({
  Terminal: class {
    cols = 80;
    rows = 24;
    options: { cursorBlink?: boolean };
    constructor(options: { cursorBlink?: boolean }) {
      this.options = { ...options };
      terminals.push(this);
    }
    loadAddon() {}
    open() {}
    focus() {}
    reset() {}
    dispose() {}
    hasSelection() {
      return false;
    }
    attachCustomKeyEventHandler() {}
    onData() {
      return { dispose() {} };
    }
    onBinary() {
      return { dispose() {} };
    }
    write(data: Uint8Array, callback?: () => void) {
      writes.push(data.length);
      setTimeout(() => {
        parsed.push(data.slice());
        callback?.();
        afterParse();
      });
    }
  },
}));
vi.mock("@xterm/addon-fit", () => ({ FitAddon: class { fit() {} } }));

const { startTerminal } = await import("./terminalSession");

beforeEach(() => {
  parsed.length = 0;
  writes.length = 0;
  terminals.length = 0;
  vi.stubGlobal("ResizeObserver", class { observe() {} disconnect() {} });
});
afterEach(() => vi.unstubAllGlobals());

/** A piece of output whose every byte tells which piece and place it is. */
function piece(n: number, size: number): Uint8Array {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) bytes[i] = (n * 7 + i) % 251;
  return bytes;
}

const joined = (pieces: Uint8Array[]) => Buffer.concat(pieces);

/** Where two byte runs first differ, or -1 when they are the same. */
function firstDifference(a: Uint8Array, b: Uint8Array): number {
  for (let i = 0; i < Math.max(a.length, b.length); i++) if (a[i] !== b[i]) return i;
  return -1;
}

describe("the terminal's output", () => {
  it.each([
    ["a replay of many pieces, megabytes long", 30, 100_000, "fewer"],
    ["small pieces that fit many to a batch", 300, 5_000, "fewer"],
    ["pieces larger than a batch", 3, 1_100_000, "each alone"],
  ])("writes %s in order, each batch read before the next is gathered", async (_, count, size, batching) => {
    const pieces = Array.from({ length: count }, (_, n) => piece(n, size));
    let ended = false;
    const stop = startTerminal(document.createElement("div"), {
      sendInput: async () => undefined,
      resize: async () => undefined,
      copy: async () => undefined,
      openLink: () => undefined,
      onEnd: () => undefined,
      stream: async (_from, _signal, onEvent: (event: SessionEvent) => void, onEnd) => {
        // The stream delivers everything at once, while the terminal still parses the first piece.
        pieces.forEach((data, n) => onEvent({ sequence: n + 1, kind: "output", data }));
        onEnd("the session ended");
        ended = true;
      },
    });
    const total = count * size;
    // Done once the stream has ended and the terminal has parsed every byte.
    await new Promise<void>((resolve) => {
      afterParse = () => {
        if (ended && parsed.reduce((n, p) => n + p.length, 0) >= total) resolve();
      };
      afterParse();
    });
    stop();
    expect(firstDifference(joined(parsed), joined(pieces))).toBe(-1);
    // Gathered pieces go as few writes as their size allows, none above a megabyte unless one piece is.
    if (batching === "fewer") expect(writes.length).toBeLessThan(count);
    else expect(writes).toEqual(pieces.map((p) => p.length));
    expect(writes.every((length) => length <= Math.max(size, 1 << 20))).toBe(true);
  });
});

describe("the terminal's cursor", () => {
  it("blinks while the session runs and stops once it has ended, the end shown", async () => {
    let end: (text: string) => void = () => undefined;
    const ends: string[] = [];
    const stop = startTerminal(document.createElement("div"), {
      sendInput: async () => undefined,
      resize: async () => undefined,
      copy: async () => undefined,
      openLink: () => undefined,
      onEnd: (text) => ends.push(text),
      stream: (_from, _signal, _onEvent, onEnd) => new Promise<void>((resolve) => (end = (text) => (onEnd(text), resolve()))),
    });
    expect(terminals[0]!.options.cursorBlink).toBe(true);
    end("the session ended");
    await vi.waitFor(() => expect(ends).toEqual(["the session ended"]));
    expect(terminals[0]!.options.cursorBlink).toBe(false);
    stop();
  });
});
