import { afterEach, describe, expect, it, vi } from "vitest";
import { createFakeHost } from "@/core/bridge/testing/fakeHost";
import { decodeSessionsAnswer, decodeSessionSummary } from "@/core/records/sessions";
import { decodeRunner, type Runner } from "@/core/records/setup";
import { decodeStatusAnswer } from "@/core/records/status";
import { testStore } from "@/test/store/storeTesting";
import { syncTray } from "./syncTray";
import { sessionLine, trayStateOf } from "./trayState";

afterEach(() => vi.unstubAllGlobals());

const session = (fields: Record<string, unknown>) => decodeSessionSummary({ state: "running", agent: "codex", ...fields });

describe("the tray's session lines", () => {
  it.each([
    [{ callerName: "this device", workspace: "/home/ada/app" }, "This device is driving Codex in app"],
    [{ callerName: "", workspace: "/home/ada/app/" }, "This device is driving Codex in app"],
    [{ callerName: "laptop", workspace: "/" }, "laptop is driving Codex in /"],
    [{ callerName: "laptop", workspace: "notes", agent: "claude-code" }, "laptop is driving Claude Code in notes"],
  ])("%j reads %s", (fields, line) => {
    expect(sessionLine(session(fields))).toBe(line);
  });
});

describe("the tray state", () => {
  it("lists runners, this device's running sessions only, the version and reachability in order", () => {
    const { store } = testStore();
    const runner = (fields: Record<string, unknown>): Runner =>
      decodeRunner({ modality: "chat", modelFileName: "gemma.gguf", status: { state: "ready" }, ...fields });
    store.setState({
      status: decodeStatusAnswer({ daemonVersion: "1.4.0" }),
      runners: [runner({ modelIdentifier: "gemma3:4b" }), runner({ modality: "image", modelIdentifier: "" })],
      sessions: decodeSessionsAnswer({
        devices: [
          { node: "studio", thisDevice: false, sessions: [{ state: "running", agent: "codex", workspace: "/x/far" }] },
          {
            node: "desk",
            thisDevice: true,
            sessions: [
              { state: "running", agent: "codex", workspace: "/x/app", callerName: "this device" },
              { state: "ended", agent: "codex", workspace: "/x/old" },
            ],
          },
        ],
      }),
    });
    const tray = trayStateOf(store.getState());
    expect(JSON.stringify(tray)).toBe(
      JSON.stringify({
        reachable: true,
        version: "1.4.0",
        runners: [
          { modality: "Chat", model: "gemma3:4b", state: "ready" },
          { modality: "Images", model: "gemma.gguf", state: "ready" },
        ],
        sessions: ["This device is driving Codex in app"],
      }),
    );
  });

  it("has an empty version and lists before the first status", () => {
    const { store } = testStore();
    expect(trayStateOf(store.getState())).toEqual({ reachable: true, version: "", runners: [], sessions: [] });
  });
});

describe("the tray push", () => {
  it("sends once per change of the contents and never twice the same", async () => {
    const host = createFakeHost({ tray_update: () => null });
    vi.stubGlobal("window", { __TESSELYN_HOST__: host.global });
    const { store } = testStore();
    syncTray(store);
    store.setState({ telemetry: null, screen: "chat" });
    store.setState({ status: decodeStatusAnswer({ daemonVersion: "2.0" }) });
    store.setState({ status: decodeStatusAnswer({ daemonVersion: "2.0", hostname: "other" }) });
    store.getState().markStartupSettled(false);
    const sent = host.calls.filter((c) => c.command === "tray_update").map((c) => c.args as { state: { version: string; reachable: boolean } });
    expect(sent.map((a) => [a.state.version, a.state.reachable])).toEqual([
      ["", true],
      ["2.0", true],
      ["2.0", false],
    ]);
  });

  it("sends again after a refused update only when the contents change", async () => {
    const host = createFakeHost({ tray_update: () => Promise.reject(new Error("no tray")) });
    vi.stubGlobal("window", { __TESSELYN_HOST__: host.global });
    const { store } = testStore();
    syncTray(store);
    store.setState({ screen: "chat" });
    store.getState().markStartupSettled(false);
    expect(host.commands()).toEqual(["tray_update", "tray_update"]);
  });

  it("does nothing in a plain browser", () => {
    const { store } = testStore();
    const send = vi.fn(async () => null);
    syncTray(store, send);
    store.getState().markStartupSettled(false);
    expect(send).not.toHaveBeenCalled();
  });
});
