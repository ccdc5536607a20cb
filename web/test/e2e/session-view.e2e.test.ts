// The live session view in Chromium against the stand-in daemon, in both page modes: a session
// streams a tool call and a permission, the user answers and sends a picture, opens a changed
// file; a refused answer shows its words; a cut stream reconnects without showing anything twice.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { putFile } from "../daemon/routes/sessionContents";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "session-token";
const NODE = "local";
const ID = "s-agent-1";
let site: Site;

beforeAll(async () => {
  site = await openSite("test/e2e/session-view");
});
afterAll(() => site?.close());

const update = (payload: Record<string, unknown>) => JSON.stringify({ type: "update", update: payload });

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;
  let page: Page;
  const append = (kind: string, data: string) => daemon.sessions.append(NODE, ID, kind, data);
  const received = (path: string) => daemon.log.filter((entry) => entry.path === path);

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  it("streams a tool call and a permission; the answer, a picture and a changed file go through the daemon", async () => {
    const path = "/home/ada/code/site/src/Footer.tsx";
    putFile(daemon, NODE, ID, path, "export const Footer = () => null;\n", "text/plain; charset=utf-8");
    append("agent-update", JSON.stringify({ type: "session", agentCapabilities: { promptCapabilities: { image: true, embeddedContext: true } } }));
    append("agent-update", JSON.stringify({ type: "prompt", id: "p1", text: "Fix the footer", by: "local" }));
    page = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
    await page.getByText("Fix the footer").waitFor();

    append("agent-update", update({ sessionUpdate: "tool_call", toolCallId: "t1", title: "Run tests", kind: "execute", status: "in_progress", rawInput: { command: "npm test" } }));
    append("agent-update", update({ sessionUpdate: "tool_call_update", toolCallId: "t1", _meta: { terminal_output_delta: { terminal_id: "t1", data: "\u001b[31m1 failing\u001b[0m\r\n" } } }));
    await page.getByText("1 failing").waitFor();
    append("agent-update", update({ sessionUpdate: "tool_call", toolCallId: "t2", title: "Edit Footer", kind: "edit", status: "pending", locations: [{ path }], content: [{ type: "diff", path, oldText: "export const Footer = () => <footer/>;\n", newText: "export const Footer = () => null;\n" }] }));
    append("permission", JSON.stringify({ request: "r1", toolCall: { toolCallId: "t2", title: "Edit Footer", content: [{ type: "diff", path, oldText: "export const Footer = () => <footer/>;\n", newText: "export const Footer = () => null;\n" }] }, options: [{ optionId: "ok", name: "Allow", kind: "allow_once" }, { optionId: "no", name: "Reject", kind: "reject_once" }] }));
    await page.getByText("Waiting for you").waitFor();
    // The diff is worked out by the worker, then drawn.
    await page.locator("#permission-r1").getByText("export const Footer = () => <footer/>;").waitFor();
    expect(await page.evaluate(() => performance.getEntriesByType("resource").some((entry) => /diffWorker-[^/]*\.js$/.test(entry.name)))).toBe(true);

    await page.getByRole("button", { name: "Allow" }).click();
    await expect.poll(() => received(`/api/sessions/${NODE}/${ID}/permission`).map((entry) => JSON.parse(entry.body))).toEqual([{ request: "r1", option: "ok" }]);
    // Nothing changes until the daemon says so.
    expect(await page.getByRole("button", { name: "Allow" }).count()).toBe(1);
    append("permission-resolved", JSON.stringify({ request: "r1", option: "ok", by: "local" }));
    await page.getByText("Allow — from this device").waitFor();
    expect(await page.getByText("Waiting for you").count()).toBe(0);

    // A picture dropped on the conversation is sent as it is.
    await page.evaluate(async () => {
      const canvas = new OffscreenCanvas(40, 30);
      canvas.getContext("2d")!.fillRect(0, 0, 20, 20);
      const blob = await canvas.convertToBlob({ type: "image/png" });
      const transfer = new DataTransfer();
      transfer.items.add(new File([blob], "shot.png", { type: "image/png" }));
      const column = document.querySelector("footer")!.parentElement!;
      column.dispatchEvent(new DragEvent("dragenter", { dataTransfer: transfer, bubbles: true }));
      column.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    });
    await page.getByRole("img", { name: "shot.png" }).waitFor();
    await page.getByRole("textbox").fill("Here is the screenshot");
    await page.getByRole("button", { name: "Send" }).click();
    await expect.poll(() => received(`/api/sessions/${NODE}/${ID}/prompt`).length).toBe(1);
    const prompt = JSON.parse(received(`/api/sessions/${NODE}/${ID}/prompt`)[0]!.body) as { text: string; blocks: { type: string; mimeType: string; data: string }[] };
    expect(prompt.text).toBe("Here is the screenshot");
    expect(prompt.blocks).toHaveLength(1);
    expect(prompt.blocks[0]).toMatchObject({ type: "image", mimeType: "image/png" });
    expect(Buffer.from(prompt.blocks[0]!.data, "base64").subarray(1, 4).toString()).toBe("PNG");
    // The composer empties once the daemon's answer is back, a moment after the request arrived.
    await expect.poll(() => page.getByRole("textbox").inputValue()).toBe("");

    // The changed file, from the status panel through "Files" into the viewer.
    await page.getByRole("button", { name: "1 file changed" }).click();
    const files = page.getByRole("complementary", { name: "Files" });
    await files.getByRole("button", { name: "src/Footer.tsx" }).click();
    const viewer = page.getByRole("dialog");
    await viewer.getByText("export const Footer = () => null;").waitFor();
    await viewer.getByText(`${path} · as it is now on this device · 34 B`).waitFor();
  });

  it("a refused answer shows the daemon's message above the composer", async () => {
    append("permission", JSON.stringify({ request: "r9", toolCall: { toolCallId: "x", title: "Delete the cache" }, options: [{ optionId: "ok", name: "Allow", kind: "allow_once" }] }));
    daemon.script({ method: "POST", path: `/api/sessions/${NODE}/${ID}/permission`, times: 1, reply: { status: 500, body: JSON.stringify({ error: "the agent is gone" }), contentType: "application/json" } });
    page = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
    await page.getByRole("button", { name: "Allow" }).click();
    expect(await page.getByRole("alert").textContent()).toBe("the agent is gone");
    expect(await page.getByRole("button", { name: "Allow" }).count()).toBe(1);
  });

  it("a cut stream reconnects from where it was and shows nothing twice", async () => {
    append("notice", "first notice");
    append("notice", "second notice");
    page = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
    await page.getByText("second notice").waitFor();
    const opened = () => daemon.log.filter((entry) => entry.path.startsWith(`/api/sessions/${NODE}/${ID}/events`)).map((entry) => entry.path.split("?")[1]);
    await expect.poll(() => daemon.sessions.openCount(NODE, ID)).toBe(1);
    daemon.sessions.cut(NODE, ID);
    append("notice", "third notice");
    await page.getByText("third notice").waitFor({ timeout: 10_000 });
    expect(opened().at(-1)).toBe("from=2");
    for (const text of ["first notice", "second notice", "third notice"]) expect(await page.getByText(text).count()).toBe(1);
  });
});
