import { describe, expect, it } from "vitest";
import { decodeSessionsAnswer } from "@/core/records/sessions";
import { decodeStatusAnswer } from "@/core/records/status";
import { createAppStore } from "@/core/store/createAppStore";
import { memoryStorage } from "@/test/store/storeTesting";
import { createSessionWatcher, type WatcherEnvironment } from "./watchSessionNotifications";

type Raw = Record<string, unknown>;

function setUp(options: { prompted?: string[]; listedAs?: string } = {}) {
  const store = createAppStore({ storage: memoryStorage() });
  let clock = 1_000_000;
  const timers: { at: number; run: () => void }[] = [];
  const focus: (() => void)[] = [];
  const sent: string[] = [];
  let attended = false;
  const env: WatcherEnvironment = {
    notify: (title, body) => void sent.push(`${title}: ${body}`),
    attended: () => attended,
    now: () => clock,
    later: (ms, run) => void timers.push({ at: clock + ms, run }),
    onFocus: (run) => void focus.push(run),
    promptedHere: (node, id) => (options.prompted ?? []).includes(`${node}/${id}`),
  };
  createSessionWatcher(store, env);
  return {
    store,
    sent,
    list: (...sessions: Raw[]) =>
      store.setState({
        sessions: decodeSessionsAnswer({
          devices: [{ node: options.listedAs ?? "desk", thisDevice: true, projects: [{ name: "site", path: "/w/site" }], sessions }],
        }),
      }),
    /** Through the store's own action, which keeps the record of every device that stayed the same. */
    apply: (devices: Raw[]) => store.getState().applySessions(decodeSessionsAnswer({ devices })),
    advance: (ms: number) => {
      clock += ms;
      for (const timer of timers.filter((t) => t.at <= clock)) {
        timers.splice(timers.indexOf(timer), 1);
        timer.run();
      }
    },
    focus: () => focus.forEach((run) => run()),
    attend: (value: boolean) => void (attended = value),
  };
}

const base = { identifier: "s1", agent: "codex", state: "running", workspace: "/w/site" };

describe("session attention notifications", () => {
  it("stays quiet about the first answer, and tells about a later wait after 10 s unless it ended", () => {
    const w = setUp();
    w.list({ ...base, awaitingPermission: true }, { ...base, identifier: "s2" });
    w.advance(20_000);
    expect(w.sent).toEqual([]);
    w.list({ ...base, awaitingPermission: true }, { ...base, identifier: "s2", awaitingInput: true, title: "Fix it" });
    w.advance(9_999);
    expect(w.sent).toEqual([]);
    w.advance(1);
    expect(w.sent).toEqual(["Codex needs you: Waiting for your answer on desk · Fix it"]);
    w.list({ ...base }, { ...base, identifier: "s2" });
    w.list({ ...base, awaitingPermission: true }, { ...base, identifier: "s2" });
    w.list({ ...base }, { ...base, identifier: "s2" });
    w.advance(10_000);
    expect(w.sent).toHaveLength(1);
  });

  it("tells once within 30 s that a step prompted here has finished", () => {
    const w = setUp({ prompted: ["desk/s1"] });
    w.list({ ...base, working: true });
    w.list({ ...base, working: false });
    w.list({ ...base, working: true });
    w.advance(29_000);
    w.list({ ...base, working: false });
    expect(w.sent).toEqual(["Codex finished: Done on desk · site — open it to read the answer"]);
    w.list({ ...base, working: true });
    w.advance(1_000);
    w.list({ ...base, working: false });
    expect(w.sent).toHaveLength(2);
  });

  it("records the first answer once, a turn later or as soon as the next answer comes", () => {
    const w = setUp({ prompted: ["desk/s1"] });
    w.list({ ...base, working: true });
    w.list({ ...base, working: false });
    expect(w.sent).toHaveLength(1);
    // The turn after the first answer comes too, and must not bring its values back.
    w.advance(30_000);
    w.list({ ...base, working: false });
    expect(w.sent).toHaveLength(1);
  });

  it("tells about a failure only of a session prompted or opened here", () => {
    const w = setUp();
    const sub = { ...base, identifier: "sub", parentIdentifier: "s1", label: "tests" };
    w.list(base, sub);
    w.list({ ...base, state: "failed" }, { ...sub, state: "failed", reason: "out of memory" });
    expect(w.sent).toEqual([]);
    w.list(base, sub);
    w.store.getState().showSession({ node: "desk", identifier: "sub" });
    w.store.getState().setScreen("chat");
    w.list({ ...base, state: "failed" }, { ...sub, state: "failed", reason: "out of memory" });
    expect(w.sent).toEqual(['Sub-agent "tests" stopped: out of memory — on desk']);
  });

  it("says nothing while the user looks at the session, and opens a notified one on a focus within 20 s", () => {
    const w = setUp({ prompted: ["desk/s1"] });
    w.list({ ...base, working: true });
    w.store.getState().showSession({ node: "desk", identifier: "s1" });
    w.attend(true);
    w.list({ ...base, working: false });
    expect(w.sent).toEqual([]);
    w.attend(false);
    w.list({ ...base, working: true, identifier: "s1" });
    w.advance(30_000);
    w.list({ ...base, working: false });
    expect(w.sent).toHaveLength(1);
    w.store.getState().setScreen("chat");
    w.advance(20_000);
    w.focus();
    expect(w.store.getState().screen).toBe("session");
    w.store.getState().setScreen("chat");
    w.focus();
    expect(w.store.getState().screen).toBe("chat");
  });

  it("leaves the screen alone on a focus 25 s after the notification", () => {
    const w = setUp({ prompted: ["desk/s1"] });
    w.list({ ...base, working: true });
    w.list({ ...base, working: false });
    w.advance(25_000);
    w.focus();
    expect(w.sent).toHaveLength(1);
    expect(w.store.getState().screen).toBe("network");
  });

  // A session started from this window is "local" to it, while the list may give this device's
  // host name, or the other way round: each is the same session.
  it.each([
    { listedAs: "desk", named: "local" },
    { listedAs: "local", named: "desk" },
  ])("this device listed as $listedAs is the same as $named: finished, looked at, opened and failed", ({ listedAs, named }) => {
    const w = setUp({ prompted: [`${named}/s1`], listedAs });
    w.store.setState({ status: decodeStatusAnswer({ hostname: "desk" }) });
    w.list({ ...base, working: true });
    w.list({ ...base, working: false });
    expect(w.sent).toEqual([`Codex finished: Done on ${listedAs === "local" ? "This device" : "desk"} · site — open it to read the answer`]);

    w.store.getState().showSession({ node: named, identifier: "s1" });
    w.attend(true);
    w.list({ ...base, working: true });
    w.advance(30_000);
    w.list({ ...base, working: false });
    expect(w.sent).toHaveLength(1);
  });

  it("hears every change of one device while the store keeps the record of the other", () => {
    const w = setUp({ prompted: ["desk/s1"] });
    const desk = (...sessions: Raw[]) => ({ node: "desk", thisDevice: true, projects: [{ name: "site", path: "/w/site" }], sessions });
    const atlas = (...sessions: Raw[]) => ({ node: "atlas", online: true, sessions });
    const remote = { ...base, identifier: "r1", workspace: "/srv/api" };
    w.apply([desk({ ...base, working: true }), atlas(remote)]);
    const kept = w.store.getState().sessions!.devices[1];
    w.apply([desk({ ...base, working: false }), atlas(remote)]);
    expect(w.store.getState().sessions!.devices[1]).toBe(kept);
    expect(w.sent).toEqual(["Codex finished: Done on desk · site — open it to read the answer"]);
    w.apply([desk({ ...base, working: false }), atlas({ ...remote, awaitingInput: true })]);
    w.apply([desk({ ...base, working: true }), atlas({ ...remote, awaitingInput: true })]);
    w.advance(10_000);
    expect(w.sent.slice(1)).toEqual(["Codex needs you: Waiting for your answer on atlas · api"]);
    // The desk's session waits too while atlas stays as it was; atlas stops waiting and waits again.
    w.apply([desk({ ...base, working: true, awaitingPermission: true }), atlas({ ...remote, awaitingInput: true })]);
    w.apply([desk({ ...base, working: true, awaitingPermission: true }), atlas(remote)]);
    w.apply([desk({ ...base, working: true, awaitingPermission: true }), atlas({ ...remote, awaitingInput: true })]);
    w.advance(10_000);
    expect(w.sent.slice(2)).toEqual([
      "Codex needs you: Waiting for your permission on desk · site",
      "Codex needs you: Waiting for your answer on atlas · api",
    ]);
  });

  it("a session opened here under this device's other name tells of its failure", () => {
    const w = setUp({ listedAs: "desk" });
    w.list(base);
    w.store.getState().showSession({ node: "local", identifier: "s1" });
    w.store.getState().setScreen("chat");
    w.list({ ...base, state: "failed", reason: "out of memory" });
    expect(w.sent).toEqual(["Codex stopped: out of memory — on desk"]);
  });
});
