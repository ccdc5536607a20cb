// The terminal view with the real xterm.js in Chromium against the stand-in daemon, in both ways
// the page runs: typing batches, copy and interrupt keys, resizing, reconnects and the end.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it, onTestFinished } from "vitest";
import { decodeSessionSummary } from "@/core/records/sessions";
import type { Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "terminal-token";
const NODE = "standin";
let site: Site;

beforeAll(async () => {
  site = await openSite("test/e2e/terminal");
});
afterAll(() => site?.close());

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;
  let page: Page | undefined;
  let id = 0;
  let session = "";

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  async function open(): Promise<Page> {
    session = `t-${++id}`;
    daemon.state.fixtures.sessionDevices[0]!.sessions.push(decodeSessionSummary({ identifier: session, state: "running", agent: "shell" }, NODE));
    daemon.sessions.ensure(NODE, session);
    const target = JSON.stringify({ node: NODE, identifier: session });
    page = await openApp(site, {
      webView,
      daemonUrl: daemon.url,
      token: TOKEN,
      initScript: `window.__terminalTarget = ${target}; window.__copied = [];
        Object.defineProperty(navigator, "clipboard", { value: { writeText: async (text) => void window.__copied.push(text) } });`,
    });
    await page.locator(".xterm-rows").waitFor();
    await expect.poll(() => daemon.sessions.openCount(NODE, session)).toBe(1);
    return page;
  }
  const inputs = () => daemon.state.fixtures.terminalInput.filter((i) => i.id === session).map((i) => i.bytes);
  const requests = (suffix: string) => daemon.log.filter((r) => r.path.startsWith(`/api/sessions/${NODE}/${session}/${suffix}`));
  const screenText = (p: Page) => p.locator(".xterm-rows").innerText();

  it("sends three keys typed within 10 ms as one input request, and writes the echo", async () => {
    const p = await open();
    await p.evaluate(() => {
      const field = document.querySelector(".xterm-helper-textarea")!;
      for (const [key, keyCode] of [["l", 76], ["s", 83], ["Enter", 13]] as const) {
        field.dispatchEvent(new KeyboardEvent("keydown", { key, keyCode, bubbles: true, cancelable: true }));
      }
    });
    await expect.poll(inputs).toEqual([[108, 115, 13]]);
    await expect.poll(() => screenText(p)).toContain("ls");
  });

  it("copies a selection with Control+C without interrupting, and interrupts without one", async () => {
    const p = await open();
    daemon.sessions.append(NODE, session, "output", "hello world\r\n");
    await expect.poll(() => screenText(p)).toContain("hello world");
    const first = p.locator(".xterm-rows > div").first();
    const box = (await first.boundingBox())!;
    await p.mouse.dblclick(box.x + 8, box.y + box.height / 2);
    await p.keyboard.press("Control+c");
    await expect.poll(() => p.evaluate(() => (window as unknown as { __copied: string[] }).__copied)).toEqual(["hello"]);
    await p.keyboard.press("Control+c");
    await expect.poll(inputs).toEqual([[3]]);
  });

  it("tells the daemon the size once after a burst of changes", async () => {
    const p = await open();
    await expect.poll(() => requests("resize").length).toBe(1);
    const before = JSON.parse(requests("resize")[0]!.body) as { columns: number; rows: number };
    // The page's clock stands still through the burst, however slowly the machine draws it. The
    // clock belongs to the browser's one context: the next tests' pages find it running again.
    await p.clock.install();
    onTestFinished(() => site.browser.context.clock.resume());
    await p.clock.pauseAt(Date.now() + 60_000);
    await p.evaluate(async () => {
      const box = document.getElementById("box")!;
      for (let width = 700; width >= 500; width -= 20) {
        // Each width is seen by the terminal's resize observer before the next is set: an observer
        // made later is told after it, in the same step.
        const seen = new Promise<void>((resolve) => {
          const watch = new ResizeObserver(() => {
            watch.disconnect();
            resolve();
          });
          watch.observe(box);
        });
        box.style.width = `${width}px`;
        await seen;
      }
    });
    expect(requests("resize")).toHaveLength(1);
    // Every change has been seen: whatever timers they left run now.
    await p.clock.runFor(1_000);
    await expect.poll(() => requests("resize").length, { timeout: 30_000 }).toBeGreaterThanOrEqual(2);
    expect(requests("resize")).toHaveLength(2);
    const after = JSON.parse(requests("resize")[1]!.body) as { columns: number; rows: number };
    expect(after.columns).toBeLessThan(before.columns);
    expect(after.rows).toBe(before.rows);
  });

  it("reconnects from the last sequence without repeating output, and replays all when the window has moved on", async () => {
    const p = await open();
    daemon.sessions.append(NODE, session, "output", "one\r\n");
    daemon.sessions.append(NODE, session, "resync");
    daemon.sessions.append(NODE, session, "output", "two\r\n");
    await expect.poll(() => screenText(p)).toContain("two");
    daemon.sessions.cut(NODE, session);
    await expect.poll(() => requests("events").map((r) => r.path.split("?")[1]), { timeout: 5_000 }).toEqual(["from=0", "from=3"]);
    daemon.sessions.append(NODE, session, "output", "three\r\n");
    await expect.poll(() => screenText(p)).toContain("three");
    expect((await screenText(p)).match(/two/g)).toHaveLength(1);

    // Cut off after "three" (4); meanwhile the daemon lets go of what came next but one.
    daemon.sessions.cut(NODE, session);
    daemon.sessions.append(NODE, session, "output", "four\r\n");
    daemon.sessions.append(NODE, session, "output", "five\r\n");
    daemon.sessions.forget(NODE, session, 5);
    await expect
      .poll(() => requests("events").map((r) => r.path.split("?")[1]).slice(2), { timeout: 5_000 })
      .toEqual(["from=4", "from=0"]);
    await expect.poll(() => screenText(p)).toContain("five");
    expect(await screenText(p)).not.toContain("three");
  });

  it("shows the end under the terminal and keeps its content", async () => {
    const p = await open();
    daemon.sessions.append(NODE, session, "output", "bye\r\n");
    await expect.poll(() => screenText(p)).toContain("bye");
    daemon.sessions.end(NODE, session, { code: 1 });
    await expect.poll(() => p.getByTestId("terminal-end").textContent()).toBe("the session ended");
    expect(await screenText(p)).toContain("bye");
  });
});
