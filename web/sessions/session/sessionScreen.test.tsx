// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { decodeGitHubStatus } from "@/core/records/folders";
import { decodeSessionsAnswer } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import { gitHubLook } from "./gitHubSummary";
import { SessionScreen } from "./SessionScreen";

describe("the GitHub button's look", () => {
  const base = { repository: "ada/site", branch: "fix", baseBranch: "main", commits: 0, uncommitted: 0, pushed: false, pullRequest: "", pullRequestState: "" };
  it.each([
    [{ commits: 2, uncommitted: 1 }, { kind: "publish", label: "Push and open pull request", hover: "2 commits and 1 uncommitted file on fix, into main of ada/site" }],
    [{ commits: 1, pullRequest: "https://gh.test/ada/site/pull/7", pullRequestState: "OPEN" }, { kind: "publish", label: "Push to the pull request", hover: "1 commit on fix, into main of ada/site" }],
    [{ uncommitted: 3 }, { kind: "publish", hover: "3 uncommitted files on fix, into main of ada/site" }],
    [{ pushed: true, pullRequest: "https://gh.test/ada/site/pull/7/", pullRequestState: "OPEN" }, { kind: "pullRequest", label: " Pull request #7" }],
    [{ pushed: true, pullRequest: "https://gh.test/ada/site/pull/7", pullRequestState: "MERGED" }, { kind: "nothing", text: "fix · no changes yet", hover: "fix from main" }],
  ])("%o", (change, expected) => expect(gitHubLook(decodeGitHubStatus({ ...base, ...change }))).toMatchObject(expected));
});

describe("the session screen's header", () => {
  const initial = useAppStore.getState();
  const answer = decodeSessionsAnswer({
    devices: [
      {
        node: "desk",
        thisDevice: true,
        sessions: [
          { identifier: "main", kind: "agent", agent: "codex", state: "killed", workspace: "/w/site", title: "Fix the footer", startedAt: "2025-05-01T09:00:00Z" },
          { identifier: "a", kind: "agent", agent: "codex", state: "running", parentIdentifier: "main", label: "tests", startedAt: "2025-05-01T09:01:00Z", awaitingInput: true },
          { identifier: "b", kind: "agent", agent: "codex", state: "running", parentIdentifier: "main", startedAt: "2025-05-01T09:02:00Z", working: true },
          { identifier: "c", kind: "agent", agent: "codex", state: "failed", parentIdentifier: "main", label: "lint", startedAt: "2025-05-01T09:03:00Z" },
          { identifier: "t", kind: "terminal", agent: "shell", state: "running", workspace: "/w", model: "" },
        ],
      },
    ],
  });
  beforeEach(() => useAppStore.setState({ ...initial, sessions: answer, screen: "session" }, true));
  afterEach(cleanup);
  const show = (identifier: string) => useAppStore.setState({ openSession: { node: "desk", identifier } });

  it("names a main session with its family's tabs, and a sub-agent with the way back to it", () => {
    show("main");
    render(<SessionScreen />);
    expect(screen.getByTestId("session-title").textContent).toBe("Main ·Fix the footerCodexon this deviceended");
    expect(screen.getAllByRole("tab").map((t) => t.textContent)).toEqual(["Main", "tests", "Sub-agent"]);
    fireEvent.click(screen.getByRole("tab", { name: "tests" }));
    expect(screen.getByTestId("session-title").textContent).toBe("testssub-agent of Main · Codexon this device");
    fireEvent.click(screen.getByRole("button", { name: /Main/ }));
    expect(useAppStore.getState().openSession).toEqual({ node: "desk", identifier: "main" });
  });

  it("adds an ended sub-agent to the tabs while it is shown", () => {
    show("c");
    render(<SessionScreen />);
    expect(screen.getAllByRole("tab").map((t) => t.textContent)).toEqual(["Main", "tests", "Sub-agent", "lint"]);
  });

  it("shows a forgotten session as a plain Session on its device, and goes back to the list", () => {
    useAppStore.setState({ openSession: { node: "atlas", identifier: "gone" } });
    render(<SessionScreen />);
    expect(screen.getByTestId("session-title").textContent).toBe("Sessionon atlas");
    fireEvent.click(screen.getByRole("button", { name: /Sessions/ }));
    expect(useAppStore.getState().screen).toBe("sessions");
  });
});
