// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { decodeSessionPolicy } from "@/core/records/sessions";
import { addWorkspaceRoot, removeWorkspaceRoot, usePolicySaver } from "./policy";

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
  it("puts the whole policy to the daemon by default", async () => {
    const sent: { url: string; method: string | undefined; body: unknown }[] = [];
    vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
      sent.push({ url, method: init.method, body: JSON.parse(String(init.body)) });
      return new Response(JSON.stringify(init.body ? JSON.parse(String(init.body)) : {}), { status: 200 });
    });
    const reloadSessions = vi.fn(async () => undefined);
    const { result } = renderHook(() => usePolicySaver({ reloadSessions }));
    const next = addWorkspaceRoot(policy, "~/code");
    await act(() => result.current.save(next));
    expect(sent).toEqual([{ url: "http://127.0.0.1:36121/api/sessions/policy", method: "PUT", body: next }]);
    expect(reloadSessions).toHaveBeenCalledTimes(1);
    expect(result.current.failure).toBeNull();
  });

  it("shows the daemon's refusal of the policy", async () => {
    vi.stubGlobal("fetch", async () => new Response(JSON.stringify({ error: "that folder does not exist" }), { status: 400 }));
    const { result } = renderHook(() => usePolicySaver({ reloadSessions: async () => undefined }));
    await act(() => result.current.save(policy));
    expect(result.current.failure).toBe("that folder does not exist");
  });

  it("saves the whole policy, then reloads the sessions", async () => {
    const calls: string[] = [];
    const savePolicy = vi.fn(async () => void calls.push("save"));
    const reloadSessions = vi.fn(async () => void calls.push("reload"));
    const { result } = renderHook(() => usePolicySaver({ savePolicy, reloadSessions }));
    await act(() => result.current.save(policy));
    expect(savePolicy).toHaveBeenCalledWith(policy);
    expect(calls).toEqual(["save", "reload"]);
    expect(result.current.failure).toBeNull();
  });

  it("shows a failed save, does not reload, and clears the failure on the next try", async () => {
    const savePolicy = vi.fn().mockRejectedValueOnce(new Error("the daemon answered 500")).mockResolvedValue(null);
    const reloadSessions = vi.fn().mockResolvedValue(undefined);
    const { result } = renderHook(() => usePolicySaver({ savePolicy, reloadSessions }));
    await act(() => result.current.save(policy));
    expect(result.current.failure).toBe("the daemon answered 500");
    expect(reloadSessions).not.toHaveBeenCalled();
    await act(() => result.current.save(policy));
    expect(result.current.failure).toBeNull();
    expect(reloadSessions).toHaveBeenCalledTimes(1);
  });

  it("shows a failed reload", async () => {
    const { result } = renderHook(() =>
      usePolicySaver({ savePolicy: async () => null, reloadSessions: () => Promise.reject(new Error("offline")) }),
    );
    await act(() => result.current.save(policy));
    expect(result.current.failure).toBe("offline");
  });
});
