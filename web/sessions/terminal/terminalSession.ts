// Drives one xterm.js terminal for a session: output from the session's event stream (with
// reconnects and a full replay when the daemon no longer holds what was missed), keystrokes
// back in small batches, and the terminal's size after the user stops resizing.
import { FitAddon } from "@xterm/addon-fit";
import { Terminal, type ITheme } from "@xterm/xterm";
import { CONNECTION_CLOSED, type SessionEvent } from "@/core/streams/sessionEvents";

export const INPUT_FLUSH_MS = 10;
export const RESIZE_DEBOUNCE_MS = 80;
export const RECONNECT_MS = 1_000;
/** The most output written at once: the terminal parses one write without pausing to draw. */
const LARGEST_WRITE = 1 << 20;

export interface TerminalLink {
  sendInput: (bytes: Uint8Array) => Promise<void>;
  resize: (columns: number, rows: number) => Promise<void>;
  stream: (from: number, signal: AbortSignal, onEvent: (event: SessionEvent) => void, onEnd: (text: string) => void) => Promise<void>;
  copy: (text: string) => Promise<unknown>;
  openLink: (address: string) => void;
  /** The session is over: the reason to show under the terminal. */
  onEnd: (text: string) => void;
}

function themeColours(): ITheme {
  const style = getComputedStyle(document.documentElement);
  const read = (name: string) => style.getPropertyValue(name).trim();
  const text = read("--text") || "#f4f4f5";
  const blue = read("--blue");
  return {
    background: read("--background") || "#09090b",
    foreground: text,
    cursor: text,
    selectionBackground: /^#[0-9a-f]{6}$/i.test(blue) ? `${blue}55` : "#60a5fa55",
  };
}

const encoder = new TextEncoder();

/** Binary data from the terminal holds one byte per character. */
const binaryBytes = (data: string) => Uint8Array.from(data, (c) => c.charCodeAt(0) & 0xff);

function joined(pieces: Uint8Array[]): Uint8Array {
  const all = new Uint8Array(pieces.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const piece of pieces) {
    all.set(piece, at);
    at += piece.length;
  }
  return all;
}

/** Starts the terminal in `container`; the returned function closes it. */
export function startTerminal(container: HTMLElement, link: TerminalLink): () => void {
  const mac = navigator.userAgent.includes("Mac");
  const terminal = new Terminal({
    fontFamily: 'ui-monospace, "SF Mono", SFMono-Regular, Menlo, Consolas, monospace',
    fontSize: 13,
    cursorBlink: true,
    scrollback: 10_000,
    allowProposedApi: false,
    macOptionClickForcesSelection: true,
    theme: themeColours(),
    // Links in the output open only as web addresses, through the system's browser.
    linkHandler: { activate: (_event, address) => link.openLink(address) },
  });
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  terminal.open(container);
  fit.fit();
  terminal.focus();
  void link.resize(terminal.cols, terminal.rows).catch(() => undefined);

  terminal.attachCustomKeyEventHandler((event) => {
    if (event.type !== "keydown") return true;
    const command = mac ? event.metaKey && !event.ctrlKey : event.ctrlKey && !event.metaKey;
    if (!command || event.altKey) return true;
    const key = event.key.toLowerCase();
    if (key === "c") {
      if (terminal.hasSelection()) {
        void link.copy(terminal.getSelection()).finally(() => terminal.focus());
        if (!mac && !event.shiftKey) terminal.clearSelection();
        event.preventDefault();
        return false;
      }
      // Without a selection Control+C is the shell's interrupt; elsewhere the browser's.
      return !mac && !event.shiftKey;
    }
    // The browser's paste reaches the terminal as typed data.
    return key !== "v";
  });

  // Input: bytes gather for 10 ms, then go as one request behind the previous one.
  let pending: Uint8Array[] = [];
  let flushTimer: ReturnType<typeof setTimeout> | undefined;
  let chain: Promise<void> = Promise.resolve();
  const flush = () => {
    flushTimer = undefined;
    if (pending.length === 0) return;
    const bytes = joined(pending);
    pending = [];
    chain = chain.then(() => link.sendInput(bytes)).catch(() => undefined);
  };
  const take = (bytes: Uint8Array) => {
    if (bytes.length === 0) return;
    if (pending.length === 0) flushTimer = setTimeout(flush, INPUT_FLUSH_MS);
    pending.push(bytes);
  };
  const dataListener = terminal.onData((data) => take(encoder.encode(data)));
  const binaryListener = terminal.onBinary((data) => take(binaryBytes(data)));

  // Size: fitted at once on every change, told to the daemon once the changes stop.
  let resizeTimer: ReturnType<typeof setTimeout> | undefined;
  let observed = false;
  const observer = new ResizeObserver(() => {
    // The first call reports the size the terminal was opened with, which was sent already.
    if (!observed) {
      observed = true;
      return;
    }
    fit.fit();
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(() => void link.resize(terminal.cols, terminal.rows).catch(() => undefined), RESIZE_DEBOUNCE_MS);
  });
  observer.observe(container);

  // Output is written in batches: what arrives while the terminal still parses the last batch is
  // gathered and written as one. A replay of megabytes then takes a few large writes, each drawn
  // once, rather than a drawing after every small piece; live output, which comes slowly, still
  // goes straight through.
  let gathered: Uint8Array[] = [];
  let parsing = false;
  // Batches are copied into one buffer, filled again only once the terminal has parsed the last
  // batch (its write has called back): a fresh megabyte per batch costs the system more to hand
  // out, page by page, than the copy itself.
  let batches: Uint8Array | null = null;
  const batchOf = (pieces: Uint8Array[], size: number) => {
    batches ??= new Uint8Array(LARGEST_WRITE);
    let at = 0;
    for (const piece of pieces) {
      batches.set(piece, at);
      at += piece.length;
    }
    return batches.subarray(0, size);
  };
  const writeGathered = () => {
    if (gathered.length === 0) {
      parsing = false;
      return;
    }
    let size = 0;
    let count = 0;
    while (count < gathered.length && (count === 0 || size + gathered[count]!.length <= LARGEST_WRITE)) size += gathered[count++]!.length;
    const batch = count === 1 ? gathered[0]! : batchOf(gathered.slice(0, count), size);
    gathered = gathered.slice(count);
    parsing = true;
    terminal.write(batch, writeGathered);
  };
  const output = (data: Uint8Array) => {
    gathered.push(data);
    if (!parsing) writeGathered();
  };

  // Output: from the last sequence received; a stream that broke is asked again a second later.
  const abort = new AbortController();
  let last = 0;
  const follow = async () => {
    while (!abort.signal.aborted) {
      let end: string | null = null;
      try {
        await link.stream(
          last,
          abort.signal,
          (event) => {
            if (event.kind === "resync") return;
            if (event.sequence > 0) last = event.sequence;
            if (event.kind === "output") output(event.data);
          },
          (text) => void (end = text),
        );
      } catch {
        end = null;
      }
      if (abort.signal.aborted) return;
      if (end !== null && (end as string).includes("replay window") && last > 0) {
        last = 0;
        gathered = [];
        terminal.reset();
        continue;
      }
      if (end !== null && end !== CONNECTION_CLOSED) {
        // Nothing more can be typed: a cursor blinking on would redraw the page for ever.
        terminal.options.cursorBlink = false;
        link.onEnd(end);
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, RECONNECT_MS));
    }
  };
  void follow();

  return () => {
    abort.abort();
    clearTimeout(flushTimer);
    flush();
    clearTimeout(resizeTimer);
    observer.disconnect();
    dataListener.dispose();
    binaryListener.dispose();
    terminal.dispose();
  };
}
