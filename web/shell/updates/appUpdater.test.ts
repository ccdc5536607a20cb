import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeHost, type FakeHost, type Handler } from "@/core/bridge/testing/fakeHost";
import { decodeStatusAnswer, type StatusAnswer } from "@/core/records/status";
import { noteChange } from "@/test/changes";
import { testStore, until } from "@/test/store/storeTesting";
import { createAppUpdater, type AppUpdater } from "@/core/updates/appUpdater";
// Only this file's last test starts the page-wide schedule.
import { startUpdateChecks, UPDATE_CHECK_INTERVAL_MS } from "./updateChecks";
import { NO_UPDATER_KEY, type UpdateState } from "@/core/updates/updateState";

const LINUX = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15";
const WINDOWS = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Edg/120.0";

interface Fixture {
  host: FakeHost;
  updater: AppUpdater;
  states: UpdateState[];
  reports: [string, string][];
  setStatus: (status: StatusAnswer | null) => void;
}

let fixture: Fixture;
let nextRid = 1;

function found(version: string) {
  return { rid: nextRid++, currentVersion: "1.0.0", version, rawJson: {} };
}

type Emit = (event: unknown) => void;
const emitterOf = (args: unknown): Emit => (event) => (args as { onEvent: { onmessage: Emit } }).onEvent.onmessage(event);

function setUp(options: { userAgent?: string; inWebView?: boolean } = {}): Fixture {
  const host = createFakeHost({
    installed_as_appimage: async () => true,
    updater_key_present: async () => true,
    "plugin:updater|check": async () => found("1.1.0"),
    "plugin:updater|download_and_install": async () => null,
    "plugin:resources|close": async () => null,
    "plugin:process|restart": async () => null,
  });
  Object.defineProperty(window, "__TESSELYN_HOST__", { value: host.global, configurable: true });
  let status: StatusAnswer | null = null;
  const reports: [string, string][] = [];
  const updater = createAppUpdater({
    inWebView: () => options.inWebView ?? true,
    userAgent: () => options.userAgent ?? LINUX,
    status: () => status,
    report: async (phase, reason) => {
      reports.push([phase, reason]);
      noteChange();
    },
  });
  const states: UpdateState[] = [];
  updater.subscribe(() => states.push(updater.getState()));
  return { host, updater, states, reports, setStatus: (value) => (status = value) };
}

/**
 * What was reported before now. Reports go one after another, so once a report the test makes
 * itself (a refused restart) has come, every earlier one has too.
 */
async function reportsSoFar(): Promise<[string, string][]> {
  const marker = "the test's own last report";
  fixture.host.handle("plugin:process|restart", async () => Promise.reject(marker));
  await fixture.updater.restartApp();
  await until(() => fixture.reports.some(([, reason]) => reason.endsWith(marker)), marker);
  return fixture.reports.slice(0, -1);
}
const restarts = () => fixture.host.commands().filter((c) => c === "plugin:process|restart").length;

beforeEach(() => {
  vi.stubGlobal("window", globalThis);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("checking for an update", () => {
  it("answers current at once in a plain browser, asks the host nothing and reports nothing", async () => {
    fixture = setUp({ inWebView: false });
    await fixture.updater.checkForUpdate();
    expect(fixture.states).toEqual([{ phase: "current" }]);
    expect(fixture.host.calls).toEqual([]);
    expect(fixture.reports).toEqual([]);
  });

  interface CheckCase {
    name: string;
    userAgent: string;
    handlers: Record<string, Handler>;
    state: { phase: string; version?: string; reason?: string };
    commands: string[];
    report: [string, string] | null;
  }
  it.each<CheckCase>([
    {
      name: "a Windows build never asks whether it is an AppImage",
      userAgent: WINDOWS,
      handlers: {},
      state: { phase: "available", version: "1.1.0" },
      commands: ["updater_key_present", "plugin:updater|check"],
      report: ["downloading", ""],
    },
    {
      name: "a Linux build that is no AppImage is updated by other means, unreported",
      userAgent: LINUX,
      handlers: { installed_as_appimage: async () => false },
      state: { phase: "manual" },
      commands: ["installed_as_appimage"],
      report: null,
    },
    {
      name: "a failed AppImage question counts as no AppImage",
      userAgent: LINUX,
      handlers: { installed_as_appimage: async () => Promise.reject(new Error("no")) },
      state: { phase: "manual" },
      commands: ["installed_as_appimage"],
      report: null,
    },
    {
      name: "an Android web view is not taken for Linux",
      userAgent: "Mozilla/5.0 (Linux; Android 14)",
      handlers: { "plugin:updater|check": async () => null },
      state: { phase: "current" },
      commands: ["updater_key_present", "plugin:updater|check"],
      report: ["current", ""],
    },
    {
      name: "a build without an updater key cannot update itself",
      userAgent: LINUX,
      handlers: { updater_key_present: async () => false },
      state: { phase: "unsigned" },
      commands: ["installed_as_appimage", "updater_key_present"],
      report: ["failed", NO_UPDATER_KEY],
    },
    {
      name: "a failed key question counts as a key",
      userAgent: LINUX,
      handlers: { updater_key_present: async () => Promise.reject(new Error("?")), "plugin:updater|check": async () => null },
      state: { phase: "current" },
      commands: ["installed_as_appimage", "updater_key_present", "plugin:updater|check"],
      report: ["current", ""],
    },
    {
      name: "a feed that cannot be reached",
      userAgent: LINUX,
      handlers: { "plugin:updater|check": async () => Promise.reject("error sending request for url") },
      state: { phase: "unreachable", reason: "error sending request for url" },
      commands: ["installed_as_appimage", "updater_key_present", "plugin:updater|check"],
      report: ["failed", "the update feed did not answer: Error: error sending request for url"],
    },
  ])("$name", async ({ userAgent, handlers, state, commands, report }) => {
    fixture = setUp({ userAgent });
    for (const [command, handler] of Object.entries(handlers)) fixture.host.handle(command, handler);
    await fixture.updater.checkForUpdate();
    const last = fixture.updater.getState();
    // The bridge turns a rejected text into an Error, whose name leads the reason.
    expect(last.phase).toBe(state.phase);
    if (state.reason !== undefined) expect((last as { reason: string }).reason).toBe(`Error: ${state.reason}`);
    else expect(last).toEqual(state);
    expect(fixture.host.commands()).toEqual(commands);
    const states = [...fixture.states];
    const reported = await reportsSoFar();
    if (state.phase === "manual") {
      // Never reported, not even the check.
      expect(states).toEqual([{ phase: "manual" }]);
      expect(reported).toEqual([]);
      return;
    }
    expect(states[0]).toEqual({ phase: "checking" });
    expect(reported).toEqual([["checking", ""], ...(report ? [report] : [])]);
  });

  it("one check at a time: a check asked while one runs is skipped", async () => {
    fixture = setUp();
    let answer!: (value: unknown) => void;
    fixture.host.handle("plugin:updater|check", () => new Promise((resolve) => (answer = resolve)));
    const first = fixture.updater.checkForUpdate();
    await vi.waitFor(() => expect(fixture.host.commands()).toContain("plugin:updater|check"));
    await fixture.updater.checkForUpdate();
    answer(null);
    await first;
    expect(fixture.host.commands().filter((c) => c === "plugin:updater|check")).toHaveLength(1);
    expect(fixture.states).toEqual([{ phase: "checking" }, { phase: "current" }]);
  });

  it("closes an update that a later check replaces or finds gone", async () => {
    fixture = setUp();
    await fixture.updater.checkForUpdate();
    await fixture.updater.checkForUpdate();
    fixture.host.handle("plugin:updater|check", async () => null);
    await fixture.updater.checkForUpdate();
    const closed = () => fixture.host.calls.filter((c) => c.command === "plugin:resources|close").map((c) => c.args);
    await vi.waitFor(() => expect(closed()).toEqual([{ rid: nextRid - 2 }, { rid: nextRid - 1 }]));
  });
});

describe("installing an update", () => {
  it("follows the download in whole percents, then is ready and frees the update", async () => {
    fixture = setUp();
    fixture.host.handle("plugin:updater|download_and_install", async (args) => {
      const emit = emitterOf(args);
      emit({ event: "Started", data: { contentLength: 1000 } });
      for (const chunk of [1, 1, 3, 300, 1, 1, 700]) emit({ event: "Progress", data: { chunkLength: chunk } });
      emit({ event: "Finished" });
      return null;
    });
    await fixture.updater.checkForUpdate();
    fixture.states.length = 0;
    fixture.reports.length = 0;
    await fixture.updater.installUpdate();
    expect(fixture.states.map((s) => (s.phase === "downloading" ? s.percent : s.phase))).toEqual([0, 1, 31, 100, "ready"]);
    await vi.waitFor(() =>
      expect(fixture.reports.map(([phase]) => phase)).toEqual(["downloading", "downloading", "downloading", "downloading", "ready"]),
    );
    await vi.waitFor(() => expect(fixture.host.commands().at(-1)).toBe("plugin:resources|close"));
    // Nothing is pending any more: a second install does nothing.
    await fixture.updater.installUpdate();
    expect(fixture.host.commands().filter((c) => c.includes("download"))).toHaveLength(1);
  });

  it("stays at 0 % until ready when the download announces no length", async () => {
    fixture = setUp();
    fixture.host.handle("plugin:updater|download_and_install", async (args) => {
      const emit = emitterOf(args);
      emit({ event: "Started", data: {} });
      emit({ event: "Progress", data: { chunkLength: 500 } });
      emit({ event: "Progress", data: { chunkLength: 500 } });
      return null;
    });
    await fixture.updater.checkForUpdate();
    fixture.states.length = 0;
    await fixture.updater.installUpdate();
    expect(fixture.states).toEqual([
      { phase: "downloading", version: "1.1.0", percent: 0 },
      { phase: "ready", version: "1.1.0" },
    ]);
  });

  it("classifies a failed install, and a bad signature wins over network words", async () => {
    fixture = setUp();
    fixture.host.handle("plugin:updater|download_and_install", async () =>
      Promise.reject("minisign: signature did not verify (network fetched fine)"),
    );
    await fixture.updater.checkForUpdate();
    await fixture.updater.installUpdate();
    expect(fixture.updater.getState()).toEqual({
      phase: "signature",
      reason: "Error: minisign: signature did not verify (network fetched fine)",
    });
    await vi.waitFor(() =>
      expect(fixture.reports.at(-1)).toEqual([
        "failed",
        "the update's signature did not verify: Error: minisign: signature did not verify (network fetched fine)",
      ]),
    );
  });

  it("keeps ready until the restart: a later check fetches nothing again, and a failing feed loses nothing", async () => {
    fixture = setUp();
    await fixture.updater.checkForUpdate();
    await fixture.updater.installUpdate();
    expect(fixture.updater.getState()).toEqual({ phase: "ready", version: "1.1.0" });
    fixture.host.handle("plugin:updater|check", async () => Promise.reject("error sending request for url"));
    const before = fixture.host.commands().length;
    await fixture.updater.checkForUpdate();
    expect(fixture.host.commands().slice(before)).toEqual([]);
    expect(fixture.updater.getState()).toEqual({ phase: "ready", version: "1.1.0" });
    fixture.setStatus(decodeStatusAnswer({ update: { requested: true } }));
    fixture.updater.requested();
    await vi.waitFor(() => expect(fixture.host.commands()).toContain("plugin:process|restart"));
  });

  it("runs no check while an install runs", async () => {
    fixture = setUp();
    let finish!: () => void;
    fixture.host.handle("plugin:updater|download_and_install", () => new Promise((resolve) => (finish = () => resolve(null))));
    await fixture.updater.checkForUpdate();
    const install = fixture.updater.installUpdate();
    await vi.waitFor(() => expect(fixture.host.commands()).toContain("plugin:updater|download_and_install"));
    await fixture.updater.checkForUpdate();
    expect(fixture.host.commands().filter((c) => c === "plugin:updater|check")).toHaveLength(1);
    expect(fixture.updater.getState().phase).toBe("downloading");
    finish();
    await install;
    expect(fixture.updater.getState().phase).toBe("ready");
  });
});

describe("the automatic step", () => {
  const withUpdate = (update: Record<string, boolean>) => decodeStatusAnswer({ update });

  it("installs what a check finds, and waits at ready unless a restart is required", async () => {
    fixture = setUp();
    fixture.updater.startAutomatic();
    fixture.updater.startAutomatic();
    await fixture.updater.checkForUpdate();
    await vi.waitFor(() => expect(fixture.updater.getState().phase).toBe("ready"));
    expect(fixture.host.commands().filter((c) => c.includes("download"))).toHaveLength(1);
    // A restart the step after ready would have asked for goes the same way as one asked now, and
    // so would come before it.
    await fixture.updater.restartApp();
    expect(restarts()).toBe(1);
  });

  it("restarts at once when the update is required", async () => {
    fixture = setUp();
    fixture.setStatus(withUpdate({ required: true }));
    fixture.updater.startAutomatic();
    await fixture.updater.checkForUpdate();
    await vi.waitFor(() => expect(fixture.host.commands()).toContain("plugin:process|restart"));
  });

  it("a request while ready restarts; while available it installs; after a failure it checks again", async () => {
    fixture = setUp();
    await fixture.updater.checkForUpdate();
    fixture.updater.startAutomatic();
    fixture.setStatus(withUpdate({ requested: true }));
    fixture.updater.requested();
    await vi.waitFor(() => expect(fixture.updater.getState().phase).toBe("ready"));
    await vi.waitFor(() => expect(fixture.host.commands()).toContain("plugin:process|restart"));
    // the restart itself fails: the reason is shown and reported
    fixture.host.handle("plugin:process|restart", async () => Promise.reject("relaunch refused"));
    await fixture.updater.restartApp();
    expect(fixture.updater.getState()).toEqual({ phase: "failed", reason: "Error: relaunch refused" });
    const checks = () => fixture.host.commands().filter((c) => c === "plugin:updater|check").length;
    fixture.updater.requested();
    await vi.waitFor(() => expect(checks()).toBe(2));
  });

  it("checks every 6 hours on the page's schedule", async () => {
    vi.useFakeTimers();
    fixture = setUp({ userAgent: WINDOWS });
    fixture.host.handle("plugin:updater|check", async () => null);
    const { store } = testStore();
    startUpdateChecks(
      store,
      { start: fixture.updater.startAutomatic, check: () => void fixture.updater.checkForUpdate(), requested: fixture.updater.requested },
      { every: (ms, run) => void setInterval(run, ms) },
    );
    const checks = () => fixture.host.commands().filter((c) => c === "plugin:updater|check").length;
    await vi.advanceTimersByTimeAsync(1);
    expect(checks()).toBe(1);
    await vi.advanceTimersByTimeAsync(UPDATE_CHECK_INTERVAL_MS - 10);
    expect(checks()).toBe(1);
    await vi.advanceTimersByTimeAsync(10);
    expect(checks()).toBe(2);
  });
});

describe("reports to the daemon", () => {
  it("go one at a time, in the order of the states, past a failed one", async () => {
    const sent: string[] = [];
    let finishFirst!: () => void;
    const updater = createAppUpdater({
      inWebView: () => true,
      userAgent: () => WINDOWS,
      status: () => null,
      report: (phase) => {
        sent.push(phase);
        if (sent.length === 1) return new Promise<void>((_, reject) => (finishFirst = () => reject(new Error("down"))));
        return Promise.resolve();
      },
    });
    fixture = setUp({ userAgent: WINDOWS });
    fixture.host.handle("plugin:updater|check", async () => null);
    await updater.checkForUpdate();
    expect(sent).toEqual(["checking"]);
    finishFirst();
    await vi.waitFor(() => expect(sent).toEqual(["checking", "current"]));
  });
});
