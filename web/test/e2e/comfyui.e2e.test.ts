// The ComfyUI page against the stand-in daemon and a loopback ComfyUI page, in a plain browser
// and in the simulated web view: this device's interface in the frame, another device's through
// a forward, a late forward dropped, and addresses the window cannot frame named as such.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { offerComfyUi, silentLoopbackPort, startComfyPage, type ComfyPage } from "../daemon/comfyPage";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, shellCalls, type Site } from "./shell-harness";

const TOKEN = "comfyui-token";
const HOST = "standin";
let site: Site;
let comfy: ComfyPage;

beforeAll(async () => {
  site = await openSite();
  comfy = await startComfyPage();
});
afterAll(async () => {
  await site?.close();
  await comfy?.close();
});

// The framed page reports itself with a message: the only sign of it that crosses origins. Every
// frame the page ever makes is noted too, even one that is gone again at once.
const recordFrameMessages = `window.__frameMessages = []; addEventListener("message", (e) => window.__frameMessages.push(e.data));
window.__frameSources = [];
const noted = new WeakSet();
new MutationObserver((changes) => {
  for (const change of changes) for (const node of change.addedNodes) {
    if (!(node instanceof Element)) continue;
    for (const frame of [node, ...node.querySelectorAll("iframe")]) {
      if (frame.tagName !== "IFRAME" || noted.has(frame)) continue;
      noted.add(frame);
      window.__frameSources.push(frame.getAttribute("src"));
    }
  }
}).observe(document, { childList: true, subtree: true });`;
const frameSources = (p: Page) => p.evaluate(() => (window as unknown as { __frameSources: string[] }).__frameSources);
const shownFrames = (p: Page, count: number) =>
  p.waitForFunction((n) => (window as unknown as { __frameMessages: unknown[] }).__frameMessages.length === n, count);

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  async function openComfyUi() {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: HOST, accountName: "ada" });
    offerComfyUi(daemon.state, comfy.port);
    const p = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN, initScript: recordFrameMessages });
    await p.getByTestId("sidebar").getByRole("button", { name: "ComfyUI" }).click();
    await p.getByRole("heading", { name: "ComfyUI" }).waitFor();
    return p;
  }
  const frame = (p: Page) => p.locator('iframe[title="ComfyUI"]');
  async function choose(p: Page, device: string) {
    await p.getByRole("combobox", { name: "Device" }).click();
    await p.getByRole("option", { name: device }).click();
  }
  const forwardsAsked = () => daemon.log.filter((r) => r.method === "POST" && r.path === "/api/tunnels").map((r) => JSON.parse(r.body));

  it("frames this device's ComfyUI, then another device's through a forward, and opens it in the browser", async () => {
    const p = await openComfyUi();
    await p.getByRole("combobox", { name: "Device" }).getByText("standin (this device)").waitFor();
    expect(await frame(p).getAttribute("src")).toBe(`http://localhost:${comfy.port}`);
    await shownFrames(p, 1);
    expect(forwardsAsked()).toEqual([]);

    await choose(p, "studio");
    await p.locator(`iframe[title="ComfyUI"][src="http://127.0.0.1:${comfy.port}"]`).waitFor();
    await shownFrames(p, 2);
    expect(forwardsAsked()).toEqual([{ node: "studio", forwardable: "runtime:comfyui" }]);
    // The forward is left open for the daemon to close when idle.
    expect(daemon.log.filter((r) => r.path === "/api/tunnels/close")).toEqual([]);

    const opened = webView ? null : p.waitForEvent("popup");
    await p.getByRole("button", { name: "Open in browser" }).click();
    if (opened) {
      expect((await opened).url()).toBe(`http://127.0.0.1:${comfy.port}/`);
    } else {
      await p.waitForFunction(() => (window as unknown as { __shellCalls: { cmd: string }[] }).__shellCalls.some((c) => c.cmd === "plugin:opener|open_url"));
      expect((await shellCalls(p)).filter((c) => c.cmd === "plugin:opener|open_url").map((c) => (c.args as { url: string }).url)).toEqual([
        `http://127.0.0.1:${comfy.port}`,
      ]);
    }
  });

  it("drops a forward that arrives after the user chose this device again", async () => {
    const p = await openComfyUi();
    await frame(p).waitFor();
    let answerForward!: () => void;
    daemon.script({ method: "POST", path: "/api/tunnels", times: 1, reply: { until: new Promise<void>((resolve) => (answerForward = resolve)) } });
    await choose(p, "studio");
    await p.getByText("Connecting to ComfyUI…").waitFor();
    await choose(p, "standin (this device)");
    await shownFrames(p, 2);
    expect(forwardsAsked()).toHaveLength(1);
    // The forward is answered only now, after the user chose this device again.
    const answered = p.waitForResponse((response) => response.url().endsWith("/api/tunnels"));
    answerForward();
    await (await answered).finished();
    // That the page then changes nothing has no event of its own; a later forward does: once its
    // frame shows, the late answer has long been handled, and any frame it made was noted.
    const again = `http://127.0.0.1:${comfy.port}/?again`;
    daemon.script({ method: "POST", path: "/api/tunnels", times: 1, reply: { status: 200, contentType: "application/json", body: JSON.stringify({ url: again, localPort: 0 }) } });
    await choose(p, "studio");
    await shownFrames(p, 3);
    expect(await frameSources(p)).toEqual([`http://localhost:${comfy.port}`, `http://localhost:${comfy.port}`, again]);
    expect(await p.getByRole("alert").count()).toBe(0);
  });

  it.each([
    [{ status: 200, contentType: "application/json", body: JSON.stringify({ url: "http://100.64.0.2:8188", localPort: 0 }) }, "this window cannot show ComfyUI at http://100.64.0.2:8188", true],
    [{ status: 200, contentType: "application/json", body: JSON.stringify({ url: "", localPort: 70000 }) }, "this window cannot show ComfyUI at http://localhost:70000", true],
    [{ status: 502, contentType: "application/json", body: JSON.stringify({ error: "studio is not reachable" }) }, "studio is not reachable", false],
  ])("shows %o as %s, without a frame", async (reply, text, browsable) => {
    const p = await openComfyUi();
    await frame(p).waitFor();
    daemon.script({ method: "POST", path: "/api/tunnels", times: 1, reply });
    await choose(p, "studio");
    expect(await p.getByRole("alert").textContent()).toBe(text);
    expect(await frame(p).count()).toBe(0);
    expect(await p.getByRole("button", { name: "Open in browser" }).isEnabled()).toBe(browsable);
  });

  it("offers the Runtimes page when no device runs ComfyUI", async () => {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: HOST, accountName: "ada" });
    daemon.state.fixtures.tunnels.fleet = [];
    const p = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
    await p.getByTestId("sidebar").getByRole("button", { name: "ComfyUI" }).click();
    await p.getByText(/^None of your devices runs ComfyUI yet\./).waitFor();
    await p.getByRole("button", { name: "Open Runtimes" }).click();
    await p.locator('main[data-screen="runners"]').waitFor();
  });
});

// Only in a plain browser: the simulated web view is Chromium, whose frame loads an error page
// where nothing answers and so cannot tell; the unit tests of the frame's reach cover the web views.
describe("in a plain browser, an address where nothing answers", () => {
  let daemon: Standin;
  let late: ComfyPage | undefined;
  useModeDaemon({ token: TOKEN, webView: false, browser: () => site.browser, started: (d) => (daemon = d) });
  afterAll(() => late?.close());

  it("is named beside the device select, and the frame shows ComfyUI once it comes up", async () => {
    const port = await silentLoopbackPort();
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: HOST, accountName: "ada" });
    offerComfyUi(daemon.state, port);
    const p = await openApp(site, { webView: false, daemonUrl: daemon.url, token: TOKEN, initScript: recordFrameMessages });
    await p.getByTestId("sidebar").getByRole("button", { name: "ComfyUI" }).click();
    const alert = p.getByRole("alert");
    await alert.waitFor();
    expect(await alert.textContent()).toBe(`ComfyUI does not answer at http://localhost:${port} — it shows here once it does`);
    expect(await p.locator('iframe[title="ComfyUI"]').count()).toBe(1);
    expect(await p.getByRole("button", { name: "Open in browser" }).isEnabled()).toBe(true);

    late = await startComfyPage(port);
    await shownFrames(p, 1);
    await alert.waitFor({ state: "detached" });
    expect(late.served.length).toBeGreaterThan(0);
  });
});
