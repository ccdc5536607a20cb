import { describe, expect, it } from "vitest";
import { runDecoderCases } from "./caseTable";
import { decodeFolderListing, decodeGitHubStatus, decodeRepositoryList } from "./folders";
import {
  decodeCreatedSession,
  decodePromptDelivery,
  decodeResumableSession,
  decodeSessionDevice,
  decodeSessionPolicy,
  decodeSessionsAnswer,
  decodeSessionSummary,
  normaliseApprovals,
  repositoryNameFromUrl,
  sameSessionSummary,
  sessionKey,
  sessionNeedsYou,
} from "./sessions";
import { decodeTunnelForward, decodeTunnelsOverview } from "./tunnels";

describe("session, policy, folder and tunnel records", () => {
  runDecoderCases([
    {
      name: "a full policy",
      decode: decodeSessionPolicy,
      input: { enabled: true, agents: ["codex"], terminalAllowed: true, workspaceRoots: ["/w"], maximumSessions: 4, allowedDevices: ["studio"], autoApproveFromRemote: true, anyFolder: false, guestAccount: "guest", approvals: "nothing", unknown: 1 },
      expected: { enabled: true, agents: ["codex"], terminalAllowed: true, workspaceRoots: ["/w"], maximumSessions: 4, allowedDevices: ["studio"], autoApproveFromRemote: true, anyFolder: false, guestAccount: "guest", approvals: "nothing" },
      whole: true,
    },
    {
      name: "a policy without its conditional fields",
      decode: decodeSessionPolicy,
      input: { maximumSessions: 0, guestAccount: "", anyFolder: "yes", approvals: "sometimes" },
      expected: { enabled: false, agents: [], approvals: "commands" },
      absent: ["maximumSessions", "anyFolder", "guestAccount"],
    },
    { name: "a policy with an infinite maximum", decode: decodeSessionPolicy, input: { maximumSessions: Number.POSITIVE_INFINITY }, expected: {}, absent: ["maximumSessions"] },
    {
      name: "a device without approvals allows the two that ask",
      decode: decodeSessionDevice,
      input: { node: "studio", canQueue: true, canResume: "true" },
      expected: { node: "studio", approvalsAllowed: ["everything", "commands"], canQueue: true, canResume: false, sessions: [], workspaceRoots: [] },
    },
    {
      name: "a device's approvals are normalised",
      decode: decodeSessionDevice,
      input: { approvalsAllowed: ["nothing", "whatever", 3] },
      expected: { approvalsAllowed: ["nothing", "commands"] },
    },
    {
      name: "a device's sessions take its node and default to terminals",
      decode: decodeSessionDevice,
      input: { node: "studio", sessions: [{ identifier: "s1" }, { identifier: "s2", node: "elsewhere", kind: "agent" }], projects: [{ name: "p", branch: 1 }] },
      expected: {
        sessions: [
          { identifier: "s1", node: "studio", kind: "terminal" },
          { identifier: "s2", node: "elsewhere", kind: "agent" },
        ],
        projects: [{ name: "p", path: "", root: "", branch: "", remote: "", lastActivity: "" }],
      },
    },
    {
      name: "a session awaiting input needs the user whatever the wire says",
      decode: decodeSessionSummary,
      input: { state: "running", awaitingInput: true, needsYou: false, ports: [5173, "80", Number.NaN], attachedClients: "2" },
      expected: { needsYou: true, awaitingInput: true, awaitingPermission: false, ports: [5173], attachedClients: 0 },
    },
    { name: "a session whose wire claims it needs the user but does not", decode: decodeSessionSummary, input: { needsYou: true }, expected: { needsYou: false } },
    {
      name: "a sessions answer without a policy gets one of defaults",
      decode: decodeSessionsAnswer,
      input: { devices: [{ node: "a" }] },
      expected: { policy: { enabled: false, approvals: "commands", agents: [] }, devices: [{ node: "a" }] },
    },
    {
      name: "a resumable session",
      decode: decodeResumableSession,
      input: { acpSessionId: "acp-1", cwd: "/w", title: null },
      expected: { acpSessionId: "acp-1", title: "", updatedAt: "", cwd: "/w", openIn: "" },
      whole: true,
    },
    {
      name: "a folder listing",
      decode: decodeFolderListing,
      input: { path: "/w", entries: [{ name: "site", path: "/w/site", repository: true, branch: "main" }, "x"], roots: ["/w", 1], canCreate: 1 },
      expected: {
        path: "/w",
        parent: "",
        home: "",
        entries: [
          { name: "site", path: "/w/site", repository: true, branch: "main" },
        ],
        canCreate: false,
        anyFolder: false,
        roots: ["/w"],
      },
      whole: true,
    },
    {
      name: "a repository list",
      decode: decodeRepositoryList,
      input: { account: "ada", repositories: [{ nameWithOwner: "ada/site", private: true }] },
      expected: { account: "ada", repositories: [{ nameWithOwner: "ada/site", description: "", private: true, defaultBranch: "", pushedAt: "", url: "" }] },
      whole: true,
    },
    {
      name: "a GitHub status of wrong types",
      decode: decodeGitHubStatus,
      input: { repository: "ada/site", commits: "2", pushed: "true", pullRequestState: "OPEN" },
      expected: { repository: "ada/site", branch: "", baseBranch: "", commits: 0, uncommitted: 0, pushed: false, pullRequest: "", pullRequestState: "OPEN" },
      whole: true,
    },
    {
      name: "a tunnels overview",
      decode: decodeTunnelsOverview,
      input: { forwards: [{ node: "studio", localPort: 8188, samePort: true }], published: [{ port: 3000 }], fleet: [{ node: "studio", forwardables: [{ identifier: "runtime:comfyui", port: 8188 }] }] },
      expected: {
        forwards: [{ node: "studio", forwardable: "", label: "", localPort: 8188, samePort: true, url: "", connections: 0 }],
        offered: [],
        published: [{ port: 3000, label: "" }],
        fleet: [{ node: "studio", forwardables: [{ identifier: "runtime:comfyui", port: 8188, label: "" }] }],
      },
      whole: true,
    },
    { name: "a tunnel forward with a non-finite port", decode: decodeTunnelForward, input: { localPort: Number.NaN }, expected: { localPort: 0 } },
  ]);

  it.each([
    ["queued", "queued"],
    ["steered", "steered"],
    ["sent", "sent"],
    ["dropped", "sent"],
    [undefined, "sent"],
  ])("a prompt delivered as %j reads as %s", (delivery, expected) => {
    expect(decodePromptDelivery({ delivery })).toBe(expected);
  });

  it.each([
    ["everything", "everything"],
    ["nothing", "nothing"],
    ["commands", "commands"],
    ["EVERYTHING", "commands"],
    [null, "commands"],
  ])("approvals %j normalise to %s", (value, expected) => {
    expect(normaliseApprovals(value)).toBe(expected);
  });

  it("names a created session's device after the request when the answer names none", () => {
    expect(decodeCreatedSession({ identifier: "s9" }, "studio")).toEqual({ node: "studio", identifier: "s9" });
    expect(decodeCreatedSession({ node: "atlas", identifier: "s9" }, "local")).toEqual({ node: "atlas", identifier: "s9" });
  });

  it.each([
    ["running and awaiting permission", { state: "running", awaitingPermission: true }, true],
    ["running and awaiting input", { state: "running", awaitingInput: true }, true],
    ["awaiting permission but ended", { state: "killed", awaitingPermission: true }, false],
    ["running and busy", { state: "running", working: true }, false],
  ])("a session %s needs the user: %s", (_name, wire, expected) => {
    expect(sessionNeedsYou(decodeSessionSummary(wire))).toBe(expected);
  });

  it.each([
    ["git@github.com:ada/site.git", "site"],
    ["  https://github.com/ada/render-farm/  ", "render-farm"],
    ["https://github.com/ada/site.git///", "site"],
    ["ssh://git@host:22/ada/tool.git", "tool"],
    ["git@host:tool.git", "tool"],
    ["plain", "plain"],
    ["", ""],
  ])("the repository of %j is %j", (url, name) => {
    expect(repositoryNameFromUrl(url)).toBe(name);
  });

  it("keys a session by its device and identifier", () => {
    expect(sessionKey("studio", "s1")).toBe("studio/s1");
  });

  it("tells two sessions apart by any one field, and holds equal ports alike", () => {
    const session = decodeSessionSummary({ identifier: "s1", state: "running", ports: [3000], title: "Fix", awaitingInput: true }, "desk");
    expect(sameSessionSummary(session, { ...session, ports: [3000] })).toBe(true);
    const changed = (value: unknown) =>
      typeof value === "string" ? `${value}x` : typeof value === "number" ? value + 1 : typeof value === "boolean" ? !value : [...(value as number[]), 1];
    const differing = Object.keys(session).filter((key) => !sameSessionSummary(session, { ...session, [key]: changed(session[key as keyof typeof session]) }));
    expect(differing).toEqual(Object.keys(session));
  });
});
