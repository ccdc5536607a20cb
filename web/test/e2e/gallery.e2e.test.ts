// The gallery against the stand-in daemon, in a plain browser and in the simulated web view:
// reached from the sidebar, one preview per generation, and a delete that takes effect at once.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "gallery-token";
const HOST = "standin";
let site: Site;

beforeAll(async () => {
  site = await openSite();
});
afterAll(() => site?.close());

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  it("lists the stored generations, previews a picture and deletes a generation", async () => {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: HOST, accountName: "ada" });
    const p = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
    await p.getByTestId("sidebar").getByRole("button", { name: "Gallery" }).click();
    const gallery = p.getByTestId("gallery");
    await gallery.getByText("gen-1").waitFor();
    expect(await gallery.getByText(/^2 files · 1 MB$/).count()).toBe(1);
    const first = gallery.locator('[data-generation="gen-1"]');
    await first.getByRole("button", { name: "View" }).click();
    await first.getByAltText("lighthouse.png").waitFor();
    await gallery.locator('[data-generation="gen-2"]').getByRole("button", { name: "Delete" }).click();
    await gallery.getByText("gen-2").waitFor({ state: "detached" });
    expect(daemon.log.filter((r) => r.method === "DELETE").map((r) => r.path)).toEqual(["/api/artifacts/gen-2"]);
  });
});
