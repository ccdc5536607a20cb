import { afterEach, describe, expect, it, vi } from "vitest";
import * as guest from "./guest";
import { createFakeHost, type FakeHost } from "./testing/fakeHost";

afterEach(() => vi.unstubAllGlobals());

function inside(handlers: Parameters<typeof createFakeHost>[0] = {}): FakeHost {
  const host = createFakeHost(handlers);
  vi.stubGlobal("window", { __TESSELYN_HOST__: host.global });
  return host;
}

describe("guest modules outside the web view", () => {
  it("reads the version as dev and finds no update", async () => {
    await expect(guest.appVersion()).resolves.toBe("dev");
    await expect(guest.checkForAppUpdate()).resolves.toBeNull();
  });

  it.each([
    ["readFile", () => guest.readFile("/tmp/x")],
    ["openUrlWithSystem", () => guest.openUrlWithSystem("https://example.org")],
    ["openDialog", () => guest.openDialog()],
    ["relaunchApp", () => guest.relaunchApp()],
  ])("%s rejects so that the caller takes its browser path", async (_name, call) => {
    await expect(call()).rejects.toThrow("not running inside the Tesselyn window");
  });
});

describe("guest modules inside the web view", () => {
  it.each([
    ["app version", () => guest.appVersion(), "plugin:app|version", undefined],
    ["open an address", () => guest.openUrlWithSystem("https://x.example"), "plugin:opener|open_url", { url: "https://x.example" }],
    ["open a path", () => guest.openPathWithSystem("/home/u/.tesselyn"), "plugin:opener|open_path", { path: "/home/u/.tesselyn" }],
    ["restart", () => guest.relaunchApp(), "plugin:process|restart", undefined],
    ["home folder", () => guest.homeFolder(), "plugin:path|resolve_directory", { directory: 21 }],
    ["resource path", () => guest.resourcePath("THIRD_PARTY_NOTICES.txt"), "plugin:path|resolve_directory", { directory: 11, path: "THIRD_PARTY_NOTICES.txt" }],
    ["join", () => guest.joinPaths("/a", "b"), "plugin:path|join", { paths: ["/a", "b"] }],
    ["read a file", () => guest.readFile("/picked"), "plugin:fs|read_file", { path: "/picked" }],
  ])("%s calls its command", async (_name, call, command, args) => {
    const host = inside({ [command]: () => new Uint8Array([1]) });
    await call();
    expect(host.calls.map((c) => [c.command, c.args])).toEqual([[command, args]]);
  });

  it("freezes the dialog options it sends", async () => {
    const host = inside({ "plugin:dialog|open": () => "/chosen" });
    const options = { title: "Pick", multiple: false };
    await expect(guest.openDialog(options)).resolves.toBe("/chosen");
    const sent = (host.calls[0]!.args as { options: object }).options;
    expect(sent).toEqual(options);
    expect(Object.isFrozen(sent)).toBe(true);
    expect(sent).not.toBe(options);
  });

  it("reads a file's bytes whatever form the bridge delivers", async () => {
    inside({ "plugin:fs|read_file": () => new Uint8Array([1, 2, 3]).buffer });
    expect(Array.from(await guest.readFile("/f"))).toEqual([1, 2, 3]);
  });

  it("writes a whole file in one call with the bytes beside the path", async () => {
    const host = inside({ "plugin:fs|write_file": () => null });
    const bytes = new Uint8Array([9, 8]);
    await guest.writeFile("/home/u/a b%.txt", bytes);
    expect(host.calls).toEqual([
      { command: "plugin:fs|write_file", args: { path: "/home/u/a b%.txt", options: {} }, options: { body: bytes } },
    ]);
  });

  it("writes a stream with open, one write per chunk, then close", async () => {
    const host = inside({
      "plugin:fs|open": () => 7,
      "plugin:fs|write": () => null,
      "plugin:resources|close": () => null,
    });
    const chunks = [new Uint8Array([1]), new Uint8Array([2, 3])];
    const stream = new ReadableStream<Uint8Array>({
      start(controller) {
        chunks.forEach((c) => controller.enqueue(c));
        controller.close();
      },
    });
    await guest.writeFile("/out", stream, { append: true });
    expect(host.calls.map((c) => [c.command, c.args, c.options])).toEqual([
      ["plugin:fs|open", { path: "/out", options: { create: true, write: true, append: true, truncate: false } }, undefined],
      ["plugin:fs|write", { rid: 7 }, { body: chunks[0] }],
      ["plugin:fs|write", { rid: 7 }, { body: chunks[1] }],
      ["plugin:resources|close", { rid: 7 }, undefined],
    ]);
  });

  it("closes the file even when a write fails", async () => {
    const host = inside({
      "plugin:fs|open": () => 3,
      "plugin:fs|write": () => Promise.reject(new Error("disk full")),
      "plugin:resources|close": () => null,
    });
    const stream = new ReadableStream<Uint8Array>({
      start: (c) => c.enqueue(new Uint8Array([1])),
    });
    await expect(guest.writeFile("/out", stream)).rejects.toThrow("disk full");
    expect(host.commands().at(-1)).toBe("plugin:resources|close");
  });

  it("checks for an update and follows its download through a channel", async () => {
    const host = inside({
      "plugin:updater|check": () => ({
        rid: 4,
        currentVersion: "1.0.0",
        version: "1.1.0",
        date: "2026-01-01",
        body: "notes",
        rawJson: { version: "1.1.0" },
      }),
      "plugin:resources|close": () => null,
    });
    host.handle("plugin:updater|download_and_install", (args) => {
      const { onEvent } = args as { onEvent: { onmessage: (m: unknown) => void } };
      onEvent.onmessage({ event: "Started", data: { contentLength: 10 } });
      onEvent.onmessage({ event: "Progress", data: { chunkLength: 10 } });
      onEvent.onmessage({ event: "Finished" });
      return null;
    });
    const update = await guest.checkForAppUpdate({ headers: { "X-Device": "d" } });
    expect(update).toMatchObject({ currentVersion: "1.0.0", version: "1.1.0", body: "notes" });
    expect(host.calls[0]!.args).toEqual({ headers: [["X-Device", "d"]] });
    const events: unknown[] = [];
    await update!.downloadAndInstall((e) => events.push(e));
    expect(events).toEqual([
      { event: "Started", data: { contentLength: 10 } },
      { event: "Progress", data: { chunkLength: 10 } },
      { event: "Finished" },
    ]);
    expect((host.calls[1]!.args as { rid: number }).rid).toBe(4);
    await update!.close();
    expect(host.calls.at(-1)).toMatchObject({ command: "plugin:resources|close", args: { rid: 4 } });
  });

  it("finds no update when the check answers null", async () => {
    inside({ "plugin:updater|check": () => null });
    await expect(guest.checkForAppUpdate()).resolves.toBeNull();
  });
});
