// The chat screen in Chromium (production build) against the stand-in daemon:
// - a 20,000-token markdown answer streamed at 200 tokens a second: the page's main-thread time
//   per second near the start and at the end of the stream (flat when the work per redraw does
//   not grow with the answer), and the worst delay from a token's sending to its first frame;
// - a stored 200-turn, 1 MB conversation opened from the sidebar: time until it is painted;
// - a 200 KB answer of empty code pieces (" ``" over and over), and one of one-letter code
//   pieces, opened the same way.
// BENCH_MODES=plain or webview runs one way of showing the page (default both; inside the web
// view the page reads through the shell's fetch). BENCH_TRACE=1 also prints what the main
// thread did over the stream's last two seconds (tracing slows the page: a run of its own).
import type { Page } from "playwright-core";
import { decodeStatusAnswer } from "@/core/records/status";
import type { ConversationMessage } from "@/core/records/conversations";
import type { ConversationFixture } from "@/test/daemon/fixtures/conversations";
import { bodyJson, type RouteTable } from "@/test/daemon/route";
import { startStandin } from "@/test/daemon/server";
import { openSse } from "@/test/daemon/sse";
import { openApp, openSite } from "@/test/e2e/shell-harness";
import { idleRate, measuredSession, rateFigures, rates, sampleUntil } from "../lib/mainThread.mts";
import { Figures, pageReferenceTimes } from "../lib/figures.mjs";
import { recordMainThread, type Recording } from "../lib/mainThreadTrace.mts";

const TOKENS = 20_000;
const PER_SECOND = 200;
const TOKEN = "bench-token";

// ---- the streamed answer -------------------------------------------------------------------

const vocabulary = "the model reads each line of input and answers with a short plan before it writes any code for it".split(" ");

/**
 * A markdown answer as tokens: headings, paragraphs with bold, italic, inline code and links,
 * lists and fenced code. Every tenth prose token is a marker word "m<index>" that the page
 * shows as written, so the bench can see when each one reaches the screen.
 */
function answerTokens(count: number): { tokens: string[]; markers: Map<number, number> } {
  const tokens: string[] = [];
  const markers = new Map<number, number>();
  const word = () => {
    const index = tokens.length;
    if (index % 10 === 0) {
      markers.set(index, index);
      return `m${index}`;
    }
    const chosen = vocabulary[(index * 7) % vocabulary.length]!;
    switch (index % 37) {
      case 3: return `**${chosen}**`;
      case 11: return `*${chosen}*`;
      case 19: return `\`${chosen}()\``;
      case 29: return `[${chosen}](https://example.com/${index})`;
      default: return chosen;
    }
  };
  const prose = (words: number, end: string) => {
    for (let i = 0; i < words; i += 1) tokens.push(`${word()}${i === words - 1 ? end : " "}`);
  };
  for (let section = 0; tokens.length < count; section += 1) {
    tokens.push(`## Step ${section + 1}\n\n`);
    prose(70, "\n");
    prose(50, "\n\n");
    for (let item = 0; item < 4; item += 1) {
      tokens.push("- ");
      prose(12, "\n");
    }
    tokens.push("\n```ts\n");
    for (let line = 0; line < 8; line += 1) tokens.push("  const ", `value${line}`, " = ", `read(${line});`, "\n");
    tokens.push("```\n\n");
    prose(40, "\n\n");
  }
  tokens.length = count;
  for (const index of markers.keys()) if (index >= count) markers.delete(index);
  return { tokens, markers };
}

const answer = answerTokens(TOKENS);
const sentAt: number[] = [];
let lastSentAt = 0;

const pacedAnswer: RouteTable = [
  {
    method: "POST",
    path: "/api/chat",
    handle: (context) => {
      const { response, daemon } = context;
      // A bare reading of the stream asks for fewer tokens.
      const count = Math.min(TOKENS, Number(bodyJson(context).tokens) || TOKENS);
      const stream = openSse(response, daemon.corsHeaders);
      stream.event("conversation", { conversationIdentifier: "bench-stream" });
      const started = Date.now();
      let sent = 0;
      const timer = setInterval(() => {
        const now = Date.now();
        const due = Math.min(count, Math.floor(((now - started) * PER_SECOND) / 1_000));
        let chunk = "";
        for (; sent < due; sent += 1) {
          chunk += `event: token\ndata: ${JSON.stringify({ token: answer.tokens[sent] })}\n\n`;
          sentAt[sent] = now;
        }
        if (chunk !== "") stream.raw(chunk);
        if (sent >= count) {
          clearInterval(timer);
          lastSentAt = now;
          stream.event("usage", { promptTokens: 30, completionTokens: TOKENS, totalTokens: TOKENS + 30, tokensPerSecond: PER_SECOND });
          stream.end();
        }
      }, 10);
      response.on("close", () => clearInterval(timer));
    },
  },
];

/**
 * Runs in the page: at the first frame after each change of the page, the highest marker the
 * answer shows. It asks for a frame only when something changed: a frame asked for every
 * 16 ms would make the page draw frames that it does not draw on its own, and count them.
 */
function watchMarkers(): void {
  const seen: { at: number; marker: number }[] = [];
  Object.defineProperty(window, "__markersSeen", { value: seen });
  let highest = -1;
  let asked = false;
  const look = () => {
    asked = false;
    // Only the last blocks of the last bubble (of its last two pieces): new text lands there.
    const piece = document.querySelector('[data-testid="chat-transcript"]')?.lastElementChild?.querySelector(".markdown")?.lastElementChild;
    const blocks = [...(piece?.previousElementSibling?.children ?? []), ...(piece?.children ?? [])].slice(-4);
    for (const block of blocks) {
      for (const match of block.textContent?.matchAll(/\bm(\d+)\b/g) ?? []) {
        const marker = Number(match[1]);
        if (marker > highest) {
          highest = marker;
          seen.push({ at: Date.now(), marker });
        }
      }
    }
  };
  new MutationObserver(() => {
    if (asked) return;
    asked = true;
    requestAnimationFrame(look);
  }).observe(document.body, { subtree: true, childList: true, characterData: true });
}

/** The longest time from a marker's sending to the first frame that showed it or a later one. */
function worstDelay(seen: { at: number; marker: number }[]): { worst: number; missing: number; typical: number; nearWorst: number } {
  const delays: number[] = [];
  let missing = 0;
  for (const marker of answer.markers.keys()) {
    const shown = seen.find((s) => s.marker >= marker);
    if (!shown) missing += 1;
    else delays.push(shown.at - sentAt[marker]!);
  }
  delays.sort((a, b) => a - b);
  const at = (share: number) => delays[Math.min(delays.length - 1, Math.floor(delays.length * share))] ?? 0;
  return { worst: delays.at(-1) ?? 0, missing, typical: at(0.5), nearWorst: at(0.99) };
}

// ---- stored conversations -------------------------------------------------------------------

const message = (Role: string, Content: string): ConversationMessage => ({ Role, Content, ToolCallsJson: "", ToolCallIdentifier: "" });

const LAST_WORDS = "That is the whole conversation.";

/** A stored conversation whose last answer ends with LAST_WORDS, so the page can tell when it is shown. */
function stored(Identifier: string, Title: string, messages: ConversationMessage[]): ConversationFixture {
  const last = messages.at(-1)!;
  last.Content += `\n\n${LAST_WORDS}`;
  return {
    summary: { Identifier, Node: "bench", Capability: "qwen3:8b", MessageCount: messages.length, StartedAt: "2026-01-01T08:00:00Z", Title, Preview: Title },
    messages,
  };
}

/** 100 questions and 100 answers of about 10 KB of markdown each. */
function longConversation(): ConversationFixture {
  const text = answer.tokens.join("");
  const messages: ConversationMessage[] = [];
  for (let turn = 0; turn < 100; turn += 1) {
    messages.push(message("user", `Question ${turn}: how should the reader handle a line that ends halfway through a record?`));
    const from = (turn * 997) % (text.length - 10_000);
    messages.push(message("assistant", `Answer ${turn}.\n\n${text.slice(text.indexOf("\n## ", from) + 1).slice(0, 10_000)}`));
  }
  return stored("bench-long", "Long chat", messages);
}

const HOSTILE_BYTES = 200_000;
const hostile = (piece: string) => piece.repeat(Math.floor(HOSTILE_BYTES / piece.length));

const conversations = [
  { fixture: longConversation(), goal: 1_000, what: "200 turns" },
  { fixture: stored("bench-empty-code", "Empty code pieces", [message("user", "ticks"), message("assistant", hostile(" ``"))]), goal: 1_000, what: '200 KB of " ``"' },
  { fixture: stored("bench-letter-code", "Letter code pieces", [message("user", "letters"), message("assistant", hostile(" `a`"))]), goal: 1_000, what: '200 KB of " `a`"' },
];

/** Runs in the page: clicks the conversation in the sidebar and waits for the frame after its last turn is in place. */
function openAndPaint(title: string, lastWords: string): Promise<number> {
  const button = document.querySelector<HTMLElement>(`[data-testid="chat-list"] button[title="${title}"]`);
  if (!button) throw new Error(`no sidebar entry ${title}`);
  const started = performance.now();
  button.click();
  return new Promise((resolve, reject) => {
    const look = () => {
      if (performance.now() - started > 120_000) reject(new Error(`${title} was not shown in two minutes`));
      const last = document.querySelector('[data-testid="chat-transcript"]')?.lastElementChild?.querySelector(".markdown")?.lastElementChild?.lastElementChild;
      if (last?.textContent === lastWords) requestAnimationFrame(() => resolve(performance.now() - started));
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
}

/** A function of this file run in the page; some TypeScript runners wrap named inner functions in a `__name` helper that the page lacks. */
const inPage = (page: Page, run: (...args: never[]) => unknown, ...args: unknown[]) =>
  page.evaluate(`var __name = (target) => target; (${run.toString()})(...${JSON.stringify(args)})`);

/** Runs in the page: reads 2,000 tokens of the stream with a bare fetch loop, as a floor for the screen's figures. */
async function bareReading(daemonUrl: string): Promise<number> {
  const response = await fetch(`${daemonUrl}/api/chat`, { method: "POST", body: JSON.stringify({ tokens: 2_000 }) });
  const reader = response.body!.getReader();
  let bytes = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return bytes;
    bytes += value.byteLength;
  }
}

// ---- the run --------------------------------------------------------------------------------

const modeArgument = process.env.BENCH_MODES ?? "both";
const modes = [
  { webView: false, name: "plain browser" },
  { webView: true, name: "simulated web view" },
].filter((m) => modeArgument === "both" || (modeArgument === "webview") === m.webView);

const site = await openSite();
const daemon = await startStandin({ port: 0, token: TOKEN, requireToken: "never", routes: [pacedAnswer] });
daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.0.0", hostname: "bench", accountName: "bench" });
const sizeOf = (c: ConversationFixture) => c.messages.reduce((sum, m) => sum + m.Content.length, 0);

async function chatPage(webView: boolean): Promise<Page> {
  daemon.state.fixtures.conversations = conversations.map((c) => c.fixture);
  const page = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
  await page.getByTestId("sidebar").getByRole("button", { name: "New chat" }).click();
  await page.getByTestId("chat-screen").waitFor();
  return page;
}

const figures = new Figures("studio chat", "chromium");
try {
  for (const mode of modes) {
    console.log(`chat, ${mode.name}:`);
    const page = await chatPage(mode.webView);
    figures.reference(await pageReferenceTimes(page));
    const cdp = await measuredSession(page);
    const idle = await idleRate(cdp);
    await inPage(page, watchMarkers);
    const field = page.getByPlaceholder("Message…");
    await field.fill("explain the reader");
    await field.press("Enter");
    // Recorded from a few seconds before the stream's end only: a whole stream's trace is huge.
    const recording = process.env.BENCH_TRACE
      ? new Promise<Recording>((resolve) => setTimeout(() => resolve(recordMainThread(cdp, site.folder)), (TOKENS / PER_SECOND - 5) * 1_000))
      : null;
    const finished = page.waitForFunction(() => document.querySelector('[data-testid="usage-line"]') !== null, null, {
      polling: 250,
      timeout: 300_000,
    });
    const shown = rates(await sampleUntil(cdp, finished), lastSentAt);
    if (recording) console.log((await (await recording).stop())(lastSentAt - 2_000, lastSentAt));
    const delay = worstDelay(await page.evaluate(() => (window as unknown as { __markersSeen: { at: number; marker: number }[] }).__markersSeen));
    const chars = answer.tokens.join("").length;
    console.log(`  main thread idle: ${idle.toFixed(0)} ms/s`);
    console.log(`  ${TOKENS} tokens (${(chars / 1e3).toFixed(0)} KB) at ${PER_SECOND}/s: ${rateFigures(shown)} — goal at most 150 ms/s at the end`);
    console.log(
      `  worst token-to-screen delay: ${delay.worst.toFixed(0)} ms — goal 100 ms (half within ${delay.typical.toFixed(0)} ms, 99% within ${delay.nearWorst.toFixed(0)} ms)` +
        (delay.missing > 0 ? `; ${delay.missing} markers were NEVER shown` : ""),
    );
    figures.add(`chat, ${mode.name}: main thread at the stream's end`, shown.last, "ms/s", { most: 150 });
    figures.add(`chat, ${mode.name}: worst token-to-screen delay`, delay.worst, "ms", { most: 100 });
    figures.reference(await pageReferenceTimes(page));
    if (!mode.webView) {
      // Inside the web view the page's own fetch is closed; reading goes through the shell.
      const reading = inPage(page, bareReading, daemon.url);
      const bare = rates(await sampleUntil(cdp, reading), lastSentAt);
      console.log(`  a bare fetch loop reading 2000 tokens of the same stream: ${bare.early.toFixed(0)} ms/s at 3 s`);
    }
    await page.close();

    for (const { fixture, goal, what } of conversations) {
      const opened = await chatPage(mode.webView);
      const ms = await inPage(opened, openAndPaint, fixture.summary.Title, LAST_WORDS);
      console.log(`  stored conversation, ${what} (${(sizeOf(fixture) / 1e6).toFixed(2)} MB) opened and painted: ${Number(ms).toFixed(0)} ms — goal ${goal} ms`);
      figures.add(`chat, ${mode.name}: stored conversation, ${what}, opened and painted`, Number(ms), "ms", { most: goal });
      await opened.close();
    }
  }
  figures.print();
} finally {
  await daemon.close();
  await site.close();
}
