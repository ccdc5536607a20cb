// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { useStandin } from "@/test/daemon/useStandin";
import { coordinatorUrl, licencesUrl, privacyUrl } from "@/core/product/productSettings";
import { AttachAccountScreen } from "./AttachAccountScreen";
import { SignInScreen } from "./SignInScreen";

// The page's store with the sign-in poll's pauses held until the test releases them, and each
// sign-in's own promise kept: it settles when that sign-in's poll loop has ended.
const world = vi.hoisted(() => ({ held: [] as (() => void)[], opened: [] as string[], signIns: [] as Promise<void>[] }));
vi.mock("@/core/store", async () => {
  const { createAppStore } = await import("@/core/store/createAppStore");
  const useAppStore = createAppStore({
    sleep: () => new Promise<void>((resolve) => world.held.push(resolve)),
    openUrl: async (address) => void world.opened.push(address),
    createNodeManager: null,
  });
  const beginLogin = useAppStore.getState().beginLogin;
  useAppStore.setState({
    beginLogin: () => {
      const signIn = beginLogin();
      world.signIns.push(signIn);
      return signIn;
    },
  });
  return { useAppStore };
});

const harness = useStandin();
const initial = useAppStore.getState();
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const releasePoll = async () => {
  await vi.waitFor(() => expect(world.held.length).toBeGreaterThan(0));
  await act(async () => world.held.shift()!());
};

beforeEach(() => {
  world.held.length = 0;
  world.opened.length = 0;
  world.signIns.length = 0;
  useAppStore.setState({ ...initial, status: decodeStatusAnswer({ enrolled: false, hostname: "" }) });
  vi.spyOn(window, "open").mockImplementation(() => null);
});
afterEach(() => {
  cleanup();
  // Loops left waiting end with the store they wrote to; no pause is released after the test.
  world.held.length = 0;
});

describe("signing in", () => {
  it("shows the code to approve, and a cancelled sign-in ignores a late ready", async () => {
    render(<SignInScreen />);
    fireEvent.click(button("Sign in"));
    expect(await screen.findByTestId("user-code")).toHaveProperty("textContent", "WXYZ-1234");
    screen.getByText("https://login.example.test/device");
    expect(world.opened).toEqual(["https://login.example.test/device?code=WXYZ-1234"]);
    fireEvent.click(button("cancel and start over"));
    button("Sign in");
    harness.daemon.state.fixtures.login = { ...harness.daemon.state.fixtures.login, phase: "ready" };
    await releasePoll();
    // The cancelled sign-in has ended: whatever it would still have asked or written came before.
    await act(() => world.signIns[0]!);
    expect(world.signIns).toHaveLength(1);
    expect(useAppStore.getState().login.phase).toBe("");
    expect(screen.queryByTestId("device-code-panel")).toBeNull();
    expect(harness.daemon.log.filter((r) => r.method === "GET" && r.path === "/api/login")).toEqual([]);
  });

  it("without a code only the browser message shows, and a failure shows its reason under Sign in", async () => {
    Object.assign(harness.daemon.state.fixtures.loginPlan, { code: false, outcome: "failed", failureReason: "the code expired" });
    render(<SignInScreen />);
    fireEvent.click(button("Sign in"));
    await screen.findByText("Finish signing in — your browser just opened");
    expect(screen.queryByTestId("user-code")).toBeNull();
    await releasePoll();
    await releasePoll();
    await screen.findByText("the code expired");
    button("Sign in");
  });

  it("connects with a key: Connect waits for a key, names are sent trimmed, and a refusal is shown", async () => {
    render(<SignInScreen />);
    fireEvent.click(button("advanced: use an enrollment key"));
    const [name, key, coordinator] = screen.getAllByRole("textbox") as HTMLInputElement[];
    expect(name!.value).toBe("my-computer");
    expect(coordinator!.value).toBe(coordinatorUrl);
    fireEvent.change(key!, { target: { value: "   " } });
    expect(button("Connect").disabled).toBe(true);

    harness.daemon.script({ method: "POST", path: "/api/enroll", times: 1, reply: { status: 400, body: '{"error":"this key was revoked"}', contentType: "application/json" } });
    fireEvent.change(name!, { target: { value: "  atlas " } });
    fireEvent.change(key!, { target: { value: " tskey-1 " } });
    fireEvent.change(coordinator!, { target: { value: " https://control.example.test " } });
    fireEvent.click(button("Connect"));
    await screen.findByText(/this key was revoked/);
    expect(JSON.parse(harness.daemon.log.at(-1)!.body)).toEqual({
      controlUrl: "https://control.example.test",
      authenticationKey: "tskey-1",
      hostname: "atlas",
    });

    fireEvent.click(button("Connect"));
    await vi.waitFor(() => expect(useAppStore.getState().status).toMatchObject({ enrolled: true, hostname: "atlas", accountName: "" }));
  });
});

describe("the account step", () => {
  beforeEach(() => {
    // The daemon agrees, so that a refresh still under way says the same.
    harness.daemon.state.status = decodeStatusAnswer({ enrolled: true, hostname: "desk", accountName: "" });
    useAppStore.setState({ status: harness.daemon.state.status });
  });

  it("attaches the account once the sign-in is ready", async () => {
    harness.daemon.state.fixtures.loginPlan.outcome = "ready";
    render(<AttachAccountScreen />);
    fireEvent.click(button("Sign in"));
    await screen.findByTestId("device-code-panel");
    await releasePoll();
    await releasePoll();
    await vi.waitFor(() => expect(useAppStore.getState().status?.accountName).toBe("ada"));
    const enroll = harness.daemon.log.find((r) => r.path === "/api/enroll");
    expect(JSON.parse(enroll!.body)).toEqual({ hostname: "", role: "" });
  });

  it("not now goes on without an account", () => {
    render(<AttachAccountScreen />);
    fireEvent.click(button("not now"));
    expect(useAppStore.getState().continueWithoutAccount).toBe(true);
  });
});

describe("the legal links", () => {
  it("open the pages, and the licences page when the notices file cannot be opened in a plain browser", async () => {
    const open = vi.mocked(window.open);
    render(<SignInScreen />);
    fireEvent.click(button("Privacy"));
    fireEvent.click(button("Open-source licences"));
    await vi.waitFor(() => expect(open).toHaveBeenCalledTimes(2));
    expect(open.mock.calls.map((call) => call[0])).toEqual([privacyUrl, licencesUrl]);
  });
});
