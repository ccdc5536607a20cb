// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { decodeFolderListing, decodeGitHubStatus } from "@/core/records/folders";
import { decodeSessionsAnswer } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";

const api = vi.hoisted(() => ({
  apiEndSession: vi.fn(),
  apiGetGitHubStatus: vi.fn(),
  apiPublishToGitHub: vi.fn(),
  apiListFolders: vi.fn(),
  apiCreateFolder: vi.fn(),
}));
vi.mock("@/core/api/sessions", async (original) => ({ ...(await original<object>()), apiEndSession: api.apiEndSession }));
vi.mock("@/core/api/workspaces", async (original) => ({ ...(await original<object>()), ...api }));
vi.mock("@/core/host/opener", () => ({ openUrl: vi.fn(async () => undefined) }));
// The terminal itself is not under test here, only the header above it.
vi.mock("../terminal/TerminalView", () => ({ TerminalView: () => null }));
const { SessionScreen } = await import("./SessionScreen");
const { FolderPickerDialog } = await import("../new/FolderPickerDialog");

const initial = useAppStore.getState();
const terminal = (identifier: string, title: string) => ({ identifier, kind: "terminal", agent: "shell", state: "running", workspace: "/w", title, repository: "ada/site" });
const answer = decodeSessionsAnswer({ devices: [{ node: "desk", thisDevice: true, sessions: [terminal("t1", "first shell"), terminal("t2", "second shell")] }] });
const gitHub = (commits: number) =>
  decodeGitHubStatus({ repository: "ada/site", branch: "fix", baseBranch: "main", commits, uncommitted: 0, pushed: false, pullRequest: "", pullRequestState: "" });

/** A promise the test settles by hand. */
function held<T>() {
  let settle!: (value: T) => void;
  let fail!: (error: Error) => void;
  const promise = new Promise<T>((resolve, reject) => ((settle = resolve), (fail = reject)));
  return { promise, settle, fail };
}

beforeEach(() => {
  for (const mock of Object.values(api)) mock.mockReset();
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
  useAppStore.setState({ ...initial, sessions: answer, screen: "session", openSession: { node: "desk", identifier: "t1" } }, true);
});
afterEach(cleanup);

describe("a terminal session's header", () => {
  it("starts afresh for another session: no failure or GitHub summary of the last one carries over", async () => {
    const secondStatus = held<ReturnType<typeof gitHub>>();
    api.apiGetGitHubStatus.mockImplementation(async (_node: string, id: string) => (id === "t1" ? gitHub(2) : secondStatus.promise));
    api.apiEndSession.mockRejectedValue(new Error("the shell would not stop"));
    render(<SessionScreen />);
    const publish = await screen.findByRole("button", { name: /Push and open pull request/ });
    expect(publish.title).toContain("2 commits");
    fireEvent.click(screen.getByRole("button", { name: "End session" }));
    await screen.findByText("the shell would not stop");

    act(() => useAppStore.setState({ openSession: { node: "desk", identifier: "t2" } }));
    expect(screen.getByTestId("session-title").textContent).toContain("second shell");
    expect(screen.queryByText("the shell would not stop")).toBeNull();
    // Until the second session's own status arrives there is nothing to publish under.
    expect(screen.queryByRole("button", { name: /Push and open pull request/ })).toBeNull();
    await act(async () => secondStatus.settle(gitHub(1)));
    expect((await screen.findByRole("button", { name: /Push and open pull request/ })).title).toContain("1 commit on fix");
  });
});

describe("one request at a time", () => {
  it.each([
    {
      control: "End session",
      mock: api.apiEndSession,
      press: async () => {
        const end = screen.getByRole("button", { name: "End session" });
        fireEvent.click(end);
        fireEvent.click(end);
      },
      mount: () => render(<SessionScreen />),
    },
    {
      control: "the GitHub publish button",
      mock: api.apiPublishToGitHub,
      press: async () => {
        const publish = await screen.findByRole("button", { name: /Push and open pull request/ });
        fireEvent.click(publish);
        fireEvent.click(publish);
      },
      mount: () => render(<SessionScreen />),
    },
    {
      control: "the folder picker's Enter on a new folder's name",
      mock: api.apiCreateFolder,
      press: async () => {
        // A refused name stays in its field for another try.
        if (!screen.queryByPlaceholderText("folder name")) fireEvent.click(await screen.findByRole("button", { name: /New folder/ }));
        const name = screen.getByPlaceholderText("folder name");
        fireEvent.change(name, { target: { value: "site" } });
        fireEvent.keyDown(name, { key: "Enter" });
        fireEvent.keyDown(name, { key: "Enter" });
      },
      mount: () => render(<FolderPickerDialog node="desk" start="" onPick={() => undefined} onClose={() => undefined} />),
    },
  ])("$control sends once for a double press, and again once it has ended", async ({ mock, press, mount }) => {
    api.apiGetGitHubStatus.mockResolvedValue(gitHub(2));
    api.apiListFolders.mockResolvedValue(decodeFolderListing({ path: "/home/ada", parent: "/home", canCreate: true, entries: [] }));
    const first = held<unknown>();
    mock.mockReturnValueOnce(first.promise).mockRejectedValue(new Error("refused"));
    mount();
    await press();
    expect(mock).toHaveBeenCalledTimes(1);
    await act(async () => first.fail(new Error("refused")));
    await screen.findAllByText("refused");
    await press();
    expect(mock).toHaveBeenCalledTimes(2);
  });
});
