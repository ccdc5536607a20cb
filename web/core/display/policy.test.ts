// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { decodeSessionPolicy, type SessionPolicy } from "@/core/records/sessions";
import { addWorkspaceRoot, createPolicySaveQueue, removeWorkspaceRoot, usePolicySaver } from "./policy";

afterEach(() => vi.unstubAllGlobals());

const policy = { ...decodeSessionPolicy({}), enabled: false, anyFolder: false, workspaceRoots: [] as string[], agents: ["codex"] };

describe("addWorkspaceRoot", () => {
  it("returns the very same value for a blank or known root", () => {
    const withRoot = { ...policy, workspaceRoots: ["~/code"] };
    expect(addWorkspaceRoot(policy, "  ")).toBe(policy);
    expect(addWorkspaceRoot(withRoot, " ~/code ")).toBe(withRoot);
  });

  it("turns sessions on when the first folder is added", () => {
    const next = addWorkspaceRoot(policy, " ~/code ");
    expect(next).toEqual({ ...policy, enabled: true, workspaceRoots: ["~/code"] });
    expect(policy.workspaceRoots).toEqual([]);
  });

  it("leaves sessions off when a further folder is added", () => {
    const next = addWorkspaceRoot({ ...policy, workspaceRoots: ["~/code"] }, "~/work");
    expect(next.enabled).toBe(false);
    expect(next.workspaceRoots).toEqual(["~/code", "~/work"]);
    expect(next.agents).toEqual(["codex"]);
  });
});

describe("removeWorkspaceRoot", () => {
  it("drops every equal entry and keeps enabled", () => {
    const start = { ...policy, enabled: true, workspaceRoots: ["~/a", "~/b", "~/a"] };
    const next = removeWorkspaceRoot(start, "~/a");
    expect(next).toEqual({ ...start, workspaceRoots: ["~/b"] });
    expect(start.workspaceRoots).toEqual(["~/a", "~/b", "~/a"]);
  });
});

describe("usePolicySaver", () => {
  const addRoot = (root: string) => (current: SessionPolicy) => addWorkspaceRoot(current, root);
  const fixed = (next: SessionPolicy) => () => next;

  it("puts the whole changed policy to the daemon by default, then reloads", async () => {
    const sent: { url: string; method: string | undefined; body: unknown }[] = [];
    vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
      sent.push({ url, method: init.method, body: JSON.parse(String(init.body)) });
      return new Response(String(init.body), { status: 200 });
    });
    const reloadSessions = vi.fn(async () => undefined);
    const { result } = renderHook(() => usePolicySaver({ currentPolicy: () => policy, reloadSessions }, createPolicySaveQueue()));
    await act(() => result.current.save(addRoot("~/code")));
    expect(sent).toEqual([
      { url: "http://127.0.0.1:36121/api/sessions/policy", method: "PUT", body: addWorkspaceRoot(policy, "~/code") },
    ]);
    expect(reloadSessions).toHaveBeenCalledTimes(1);
    expect(result.current.failure).toBeNull();
  });

  it("shows the daemon's refusal of the policy and does not reload", async () => {
    vi.stubGlobal("fetch", async () => new Response(JSON.stringify({ error: "that folder does not exist" }), { status: 400 }));
    const reloadSessions = vi.fn(async () => undefined);
    const { result } = renderHook(() => usePolicySaver({ currentPolicy: () => policy, reloadSessions }, createPolicySaveQueue()));
    await act(() => result.current.save(addRoot("/nope")));
    expect(result.current.failure).toBe("that folder does not exist");
    expect(reloadSessions).not.toHaveBeenCalled();
  });

  it("keeps both of two quick changes: the second applies to what the daemon answered to the first", async () => {
    // The daemon holds what it was sent last; the store still holds the policy from before both.
    let held: SessionPolicy = policy;
    const sent: SessionPolicy[] = [];
    // The daemon answers only once both changes have been asked for.
    let answer!: () => void;
    const bothAsked = new Promise<void>((resolve) => (answer = resolve));
    const savePolicy = vi.fn(async (next: SessionPolicy) => {
      sent.push(next);
      await bothAsked;
      held = next;
      return held;
    });
    const reloadSessions = vi.fn(async () => undefined);
    const queue = createPolicySaveQueue();
    const first = renderHook(() => usePolicySaver({ currentPolicy: () => policy, savePolicy, reloadSessions }, queue));
    const second = renderHook(() => usePolicySaver({ currentPolicy: () => policy, savePolicy, reloadSessions }, queue));
    await act(() => {
      const saves = Promise.all([
        first.result.current.save(addRoot("~/a")),
        second.result.current.save((current) => ({ ...current, agents: [...current.agents, "claude"] })),
      ]);
      answer();
      return saves;
    });
    expect(sent.map((entry) => entry.workspaceRoots)).toEqual([["~/a"], ["~/a"]]);
    expect(held).toEqual({ ...policy, enabled: true, workspaceRoots: ["~/a"], agents: ["codex", "claude"] });
    expect(reloadSessions).toHaveBeenCalledTimes(1);
  });

  it("goes on with the next queued change after a refused one, and reloads once at the end", async () => {
    const savePolicy = vi
      .fn<(next: SessionPolicy) => Promise<SessionPolicy>>()
      .mockImplementationOnce(async (next) => next)
      .mockRejectedValueOnce(new Error("the daemon answered 500"))
      .mockImplementationOnce(async (next) => next);
    const reloadSessions = vi.fn(async () => undefined);
    const queue = createPolicySaveQueue();
    const { result } = renderHook(() => usePolicySaver({ currentPolicy: () => policy, savePolicy, reloadSessions }, queue));
    const outcomes = await Promise.all([
      queue.enqueue(addRoot("~/a"), { currentPolicy: () => policy, savePolicy, reloadSessions }),
      queue.enqueue(addRoot("~/b"), { currentPolicy: () => policy, savePolicy, reloadSessions }),
      act(() => result.current.save(addRoot("~/c"))),
    ]);
    expect(outcomes.slice(0, 2)).toEqual([null, "the daemon answered 500"]);
    expect(savePolicy.mock.calls.map(([next]) => next.workspaceRoots)).toEqual([["~/a"], ["~/a", "~/b"], ["~/a", "~/c"]]);
    expect(reloadSessions).toHaveBeenCalledTimes(1);
    expect(result.current.failure).toBeNull();
  });

  it("bases the next run of saves on the reloaded policy", async () => {
    let stored: SessionPolicy = policy;
    const savePolicy = vi.fn(async (next: SessionPolicy) => next);
    const reloadSessions = vi.fn(async () => {
      stored = { ...stored, agents: ["changed elsewhere"] };
    });
    const queue = createPolicySaveQueue();
    const operations = { currentPolicy: () => stored, savePolicy, reloadSessions };
    await queue.enqueue(fixed(policy), operations);
    await queue.enqueue(addRoot("~/x"), operations);
    expect(savePolicy).toHaveBeenLastCalledWith({ ...addWorkspaceRoot(policy, "~/x"), agents: ["changed elsewhere"] });
  });

  it("clears the failure on the next try and shows a failed reload", async () => {
    const savePolicy = vi.fn().mockRejectedValueOnce(new Error("the daemon answered 500")).mockImplementation(async (next) => next);
    const reloadSessions = vi.fn().mockRejectedValueOnce(new Error("offline")).mockResolvedValue(undefined);
    const { result } = renderHook(() => usePolicySaver({ currentPolicy: () => policy, savePolicy, reloadSessions }, createPolicySaveQueue()));
    let saved: boolean | undefined;
    await act(async () => void (saved = await result.current.save(fixed(policy))));
    expect(saved).toBe(false);
    expect(result.current.failure).toBe("the daemon answered 500");
    await act(() => result.current.save(fixed(policy)));
    expect(result.current.failure).toBe("offline");
    await act(async () => void (saved = await result.current.save(fixed(policy))));
    expect(saved).toBe(true);
    expect(result.current.failure).toBeNull();
  });

  it("sends nothing while no policy is loaded", async () => {
    const savePolicy = vi.fn(async (next: SessionPolicy) => next);
    const { result } = renderHook(() =>
      usePolicySaver({ currentPolicy: () => null, savePolicy, reloadSessions: async () => undefined }, createPolicySaveQueue()),
    );
    await act(() => result.current.save(addRoot("~/a")));
    expect(savePolicy).not.toHaveBeenCalled();
    expect(result.current.failure).toBe("the session policy is not loaded yet");
  });
});
