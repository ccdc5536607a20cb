// Chat against the stand-in daemon, in a plain browser and in the simulated web view: a streamed
// answer whose tool returns five frames (played as one clip), Stop keeping the partial answer,
// and renaming and deleting the new conversation from the sidebar.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "chat-token";
const HOST = "standin";
let site: Site;

beforeAll(async () => {
  site = await openSite();
});
afterAll(() => site?.close());

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  const bodies = (method: string, path: string) =>
    daemon.log.filter((r) => r.method === method && r.path === path).map((r) => JSON.parse(r.body || "{}") as unknown);

  it("streams an answer with a clip, stops the next one keeping its start, then renames and deletes the chat", async () => {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: HOST, accountName: "ada" });
    const p = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
    const sidebar = p.getByTestId("sidebar");
    await sidebar.getByRole("button", { name: "New chat" }).click();
    await p.getByTestId("chat-screen").waitFor();

    const field = p.getByPlaceholder("Message…");
    await field.fill("draw five pictures");
    await field.press("Enter");
    await p.getByText("You said: draw five pictures").waitFor();
    expect(await p.getByText("used generate_image").count()).toBe(1);
    const clip = p.getByTestId("flip-book");
    const frames = new Set<string>();
    await expect
      .poll(async () => {
        frames.add((await clip.getAttribute("src")) ?? "");
        return frames.size;
      }, { timeout: 5_000, interval: 20 })
      .toBeGreaterThan(2);
    expect(bodies("POST", "/api/chat")[0]).toEqual({
      node: HOST,
      nodeAddress: "100.64.0.1",
      capability: "qwen3:8b",
      conversationIdentifier: "",
      message: "draw five pictures",
      tools: true,
    });
    await p.getByTestId("usage-line").waitFor();

    await field.fill("please stall");
    await field.press("Enter");
    await p.getByText(/^Working on it/).waitFor();
    await sidebar.getByText("answering…").waitFor();
    await p.getByRole("button", { name: "Stop", exact: true }).click();
    await p.getByRole("button", { name: "Send", exact: true }).waitFor();
    await sidebar.getByText("answering…").waitFor({ state: "detached" });
    expect(await p.getByTestId("chat-transcript").getByText(/^Working on it/).count()).toBe(1);
    expect(await p.getByRole("alert").count()).toBe(0);

    const row = sidebar.getByTestId("chat-list").locator("[data-active]");
    expect(await row.getByRole("button").first().getAttribute("title")).toBe("draw five pictures");
    await row.hover();
    await row.getByRole("button", { name: "More" }).click();
    await p.getByRole("menuitem", { name: "Rename" }).click();
    const name = sidebar.getByRole("textbox", { name: "Name" });
    await name.fill("Five frames");
    await name.press("Enter");
    await sidebar.getByTitle("Five frames").waitFor();
    const id = daemon.state.fixtures.conversations[0]!.summary.Identifier;
    expect(bodies("PATCH", `/api/conversations/${id}`)).toEqual([{ title: "Five frames" }]);

    await sidebar.getByTitle("Five frames").hover();
    await sidebar.locator("[data-active]").getByRole("button", { name: "More" }).click();
    await p.getByRole("menuitem", { name: "Delete" }).click();
    const dialog = p.getByRole("dialog");
    expect(await dialog.getByText("“Five frames” and its messages are removed from this device for good.").count()).toBe(1);
    await dialog.getByRole("button", { name: "Delete" }).click();
    await sidebar.getByTitle("Five frames").waitFor({ state: "detached" });
    expect(bodies("DELETE", `/api/conversations/${id}`)).toHaveLength(1);
    expect(await p.getByTestId("chat-transcript").count()).toBe(0);
  });
});
