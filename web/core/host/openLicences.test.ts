import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeHost, type FakeHost } from "@/core/bridge/testing/fakeHost";
import { licencesUrl, withoutScheme } from "@/core/product/productSettings";
import { openLicences } from "./openLicences";

let host: FakeHost;
beforeEach(() => {
  host = createFakeHost({
    "plugin:path|resolve_directory": async (args) => `/opt/tesselyn/${(args as { path: string }).path}`,
    "plugin:opener|open_path": async () => null,
    "plugin:opener|open_url": async () => null,
  });
  vi.stubGlobal("window", { __TESSELYN_HOST__: host.global });
});
afterEach(() => vi.unstubAllGlobals());

describe("the open-source licences", () => {
  it("open the notices file beside the program", async () => {
    await openLicences();
    expect(host.calls.map((c) => [c.command, c.args])).toEqual([
      ["plugin:path|resolve_directory", { directory: 11, path: "THIRD_PARTY_NOTICES.txt" }],
      ["plugin:opener|open_path", { path: "/opt/tesselyn/THIRD_PARTY_NOTICES.txt" }],
    ]);
  });

  it("open the licences page when the file cannot be opened", async () => {
    host.handle("plugin:opener|open_path", async () => Promise.reject(new Error("Not allowed to open path")));
    await openLicences();
    expect(host.calls.at(-1)).toMatchObject({ command: "plugin:opener|open_url", args: { url: licencesUrl } });
  });
});

describe("addresses shown to people", () => {
  it.each([
    ["https://tesselyn.example/download", "tesselyn.example/download"],
    ["https://tesselyn.example/", "tesselyn.example"],
    ["http://a.test/x?y=1", "a.test/x?y=1"],
  ])("%s reads %s", (address, shown) => {
    expect(withoutScheme(address)).toBe(shown);
  });
});
