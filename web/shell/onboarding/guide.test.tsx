// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { useStandin } from "@/test/daemon/useStandin";
import { OnboardingScreen } from "./OnboardingScreen";
import { SetupGuide } from "./SetupGuide";

const harness = useStandin();
const initial = useAppStore.getState();
const policy = () => harness.daemon.state.fixtures.policy;
const step = (number: number) => within(screen.getByTestId(`guide-step-${number}`));
const savedPolicies = () => harness.daemon.log.filter((r) => r.method === "PUT" && r.path === "/api/sessions/policy").length;

beforeEach(() => {
  useAppStore.setState({ ...initial, status: decodeStatusAnswer({ enrolled: true, hostname: "standin.local", role: "both" }) }, true);
  // Radix dialogs and switches measure themselves with these in a real browser.
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});
afterEach(cleanup);

async function renderGuide() {
  render(<SetupGuide />);
  await vi.waitFor(() => expect(useAppStore.getState().sessions).not.toBeNull());
  await step(2).findByText("Claude Code");
}

describe("the set-up guide", () => {
  it("names a host without .local and saves two quick toggles both", async () => {
    await renderGuide();
    screen.getByText("Get standin ready to work on from anywhere");
    const [allowSessions] = step(1).getAllByRole("switch");
    const codexAllowed = step(2).getAllByRole("switch")[0]!;
    fireEvent.click(allowSessions!);
    fireEvent.click(codexAllowed);
    await vi.waitFor(() => expect(savedPolicies()).toBe(2));
    await vi.waitFor(() => expect(policy()).toMatchObject({ enabled: false, agents: ["claude", "shell"] }));
  });

  it("allows an agent installed from step 2 once the daemon reports it installed", async () => {
    policy().agents = ["codex"];
    await renderGuide();
    fireEvent.click(step(2).getByRole("button", { name: "Install" }));
    fireEvent.click(await screen.findByRole("button", { name: "Run install" }));
    await vi.waitFor(() => expect(policy().agents).toEqual(["codex", "claude"]), { timeout: 5_000 });
    expect(savedPolicies()).toBe(1);
  });

  it("allows nothing when the install job fails", async () => {
    policy().agents = ["codex"];
    Object.assign(harness.daemon.state.fixtures.integrationInstallPlan, { outcome: "failed", failureReason: "npm is missing" });
    await renderGuide();
    fireEvent.click(step(2).getByRole("button", { name: "Install" }));
    fireEvent.click(await screen.findByRole("button", { name: "Run install" }));
    await vi.waitFor(() => expect(useAppStore.getState().integrations.find((i) => i.identifier === "claude")?.installJob?.phase).toBe("failed"), {
      timeout: 3000,
    });
    // Even a later report of the agent installed (by hand, elsewhere) allows nothing any more.
    harness.daemon.state.fixtures.integrations.find((i) => i.identifier === "claude")!.installed = true;
    await useAppStore.getState().loadIntegrations();
    // Drawn as installed: the step has seen the change that would have allowed it.
    await vi.waitFor(() => expect(step(2).getByText("Claude Code").parentElement!.textContent).toContain("installed ·"));
    expect(savedPolicies()).toBe(0);
  });

  it("publishes only a port from 1 to 65535, clearing the inputs on success only", async () => {
    await renderGuide();
    const [port, label] = [step(3).getByLabelText("Port"), step(3).getByLabelText("Label")] as HTMLInputElement[];
    fireEvent.change(port!, { target: { value: "99999" } });
    fireEvent.click(step(3).getByRole("button", { name: "Publish a port" }));
    await step(3).findByText("a port is a whole number from 1 to 65535");
    fireEvent.change(port!, { target: { value: "80a80" } });
    fireEvent.change(label!, { target: { value: " preview " } });
    expect(port!.value).toBe("8080");
    harness.daemon.script({ method: "POST", path: "/api/ports", times: 1, reply: { status: 409, body: '{"error":"port 8080 is taken"}', contentType: "application/json" } });
    fireEvent.click(step(3).getByRole("button", { name: "Publish a port" }));
    await step(3).findByText(/port 8080 is taken/);
    expect(port!.value).toBe("8080");
    fireEvent.click(step(3).getByRole("button", { name: "Publish a port" }));
    await vi.waitFor(() => expect(port!.value).toBe(""));
    expect(label!.value).toBe("");
    const posts = harness.daemon.log.filter((r) => r.path === "/api/ports").map((r) => JSON.parse(r.body));
    expect(posts).toEqual([{ port: 8080, label: "preview" }, { port: 8080, label: "preview" }]);
  });

  it("step 1 clears only the folder it saved: a refused save, and text typed meanwhile, stay", async () => {
    await renderGuide();
    const input = step(1).getByPlaceholderText("~/code") as HTMLInputElement;
    const add = step(1).getByRole("button", { name: "Add" });
    harness.daemon.script({ method: "PUT", path: "/api/sessions/policy", times: 1, reply: { status: 409, body: '{"error":"that folder does not exist"}', contentType: "application/json" } });
    fireEvent.change(input, { target: { value: "~/nowhere" } });
    fireEvent.click(add);
    await step(1).findByText(/that folder does not exist/);
    expect(input.value).toBe("~/nowhere");

    let release: () => void = () => undefined;
    harness.daemon.script({ method: "PUT", path: "/api/sessions/policy", times: 1, reply: { until: new Promise<void>((resolve) => (release = resolve)) } });
    fireEvent.change(input, { target: { value: "~/code" } });
    fireEvent.click(add);
    await vi.waitFor(() => expect(savedPolicies()).toBe(2));
    fireEvent.change(input, { target: { value: "~/work" } });
    release();
    await vi.waitFor(() => expect(useAppStore.getState().sessions?.policy.workspaceRoots).toContain("~/code"));
    expect(input.value).toBe("~/work");
  });

  it("step 1 saves a folder added twice quickly once", async () => {
    await renderGuide();
    const input = step(1).getByPlaceholderText("~/code");
    let release: () => void = () => undefined;
    harness.daemon.script({ method: "PUT", path: "/api/sessions/policy", times: 1, reply: { until: new Promise<void>((resolve) => (release = resolve)) } });
    fireEvent.change(input, { target: { value: "~/code" } });
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.click(step(1).getByRole("button", { name: "Add" }));
    fireEvent.keyDown(input, { key: "Enter" });
    await vi.waitFor(() => expect(savedPolicies()).toBe(1));
    release();
    await vi.waitFor(() => expect(useAppStore.getState().sessions?.policy.workspaceRoots).toContain("~/code"));
    expect(policy().workspaceRoots.filter((root) => root === "~/code")).toHaveLength(1);
    fireEvent.change(input, { target: { value: "~/code" } });
    fireEvent.click(step(1).getByRole("button", { name: "Add" }));
    expect(savedPolicies()).toBe(1);
  });

  it("allows an agent whose install succeeds when tried again after a failure", async () => {
    policy().agents = ["codex"];
    const plan = harness.daemon.state.fixtures.integrationInstallPlan;
    Object.assign(plan, { outcome: "failed", failureReason: "npm is missing" });
    await renderGuide();
    fireEvent.click(step(2).getByRole("button", { name: "Install" }));
    fireEvent.click(await screen.findByRole("button", { name: "Run install" }));
    await screen.findByText("npm is missing", {}, { timeout: 5_000 });
    Object.assign(plan, { outcome: "succeeded", failureReason: "" });
    fireEvent.click(await screen.findByRole("button", { name: "Run install" }));
    await vi.waitFor(() => expect(policy().agents).toEqual(["codex", "claude"]), { timeout: 5_000 });
  });

  it.each([
    {
      control: "step 3's Publish a port",
      path: "/api/ports",
      press: async () => {
        fireEvent.change(step(3).getByLabelText("Port"), { target: { value: "8080" } });
        const publish = step(3).getByRole("button", { name: "Publish a port" }) as HTMLButtonElement;
        // The port clears when the daemon took it; the list of ports is read after that, and
        // the button stays busy until it is.
        await vi.waitFor(() => expect(publish.disabled).toBe(false));
        fireEvent.click(publish);
        fireEvent.click(publish);
      },
      settled: () => expect((step(3).getByLabelText("Port") as HTMLInputElement).value).toBe(""),
    },
    {
      control: "step 4's Shared",
      path: /^\/api\/providers\/[^/]+$/,
      press: async () => {
        const shared = (await step(4).findAllByRole("switch"))[0]!;
        fireEvent.click(shared);
        fireEvent.click(shared);
      },
      settled: () => expect((step(4).getAllByRole("switch")[0] as HTMLButtonElement).disabled).toBe(false),
    },
  ])("$control sends one request for a double click", async ({ path, press, settled }) => {
    await renderGuide();
    let release: () => void = () => undefined;
    harness.daemon.script({ path, times: 1, reply: { until: new Promise<void>((resolve) => (release = resolve)) } });
    const sent = () => harness.daemon.log.filter((r) => r.method !== "GET" && (typeof path === "string" ? r.path === path : path.test(r.path))).length;
    await press();
    await vi.waitFor(() => expect(sent()).toBe(1));
    release();
    await vi.waitFor(settled);
    await press();
    await vi.waitFor(() => expect(sent()).toBe(2));
  });

  it("shows a client two steps, numbered 1 and 2", async () => {
    useAppStore.setState({ status: decodeStatusAnswer({ enrolled: true, hostname: "desk", role: "client" }) });
    render(<SetupGuide />);
    screen.getByText("Reach your computers from here");
    expect(screen.getAllByTestId(/^guide-step-/).map((e) => e.dataset.testid)).toEqual(["guide-step-1", "guide-step-2"]);
    const start = await step(2).findByRole("button", { name: "Start your first session" });
    await vi.waitFor(() => expect((start as HTMLButtonElement).disabled).toBe(false));
  });
});

describe("onboarding", () => {
  it("says why this computer could not be looked at, and looks again when asked", async () => {
    useAppStore.setState({ status: decodeStatusAnswer({ enrolled: false, hostname: "standin" }) });
    harness.daemon.script({ method: "GET", path: "/api/setup", times: 1, reply: { status: 500, body: "the hardware probe crashed" } });
    render(<OnboardingScreen />);
    expect(await screen.findByText(/Could not look at this computer: .*the hardware probe crashed/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Look at this computer again" }));
    await screen.findByRole("button", { name: "Connect this computer" });
    expect(screen.queryByText(/Could not look at this computer/)).toBeNull();
    expect(harness.daemon.log.filter((r) => r.path === "/api/setup")).toHaveLength(2);
  });

  it("waits for the set-up answer, preselects the suggested role and connects", async () => {
    useAppStore.setState({ status: decodeStatusAnswer({ enrolled: false, hostname: "standin" }) });
    harness.daemon.state.fixtures.devices.get("standin")!.setup.hardware.suggestedRole = "client";
    render(<OnboardingScreen />);
    const button = () => screen.getByRole("button", { name: /this computer/ }) as HTMLButtonElement;
    expect(button().textContent).toBe("Looking at this computer…");
    expect(button().disabled).toBe(true);
    await vi.waitFor(() => expect(button().textContent).toBe("Connect this computer"));
    expect(screen.getByRole("button", { name: /Only reach my other computers/ }).getAttribute("aria-pressed")).toBe("true");
    const name = screen.getByRole("textbox") as HTMLInputElement;
    expect(name.value).toBe("atlas");
    fireEvent.change(name, { target: { value: "  " } });
    expect(button().disabled).toBe(true);
    fireEvent.change(name, { target: { value: " my desk " } });
    fireEvent.keyDown(name, { key: "Enter" });
    await vi.waitFor(() => expect(useAppStore.getState().setupGuideActive).toBe(true));
    const enroll = harness.daemon.log.find((r) => r.path === "/api/enroll");
    expect(JSON.parse(enroll!.body)).toEqual({ hostname: "my desk", role: "client" });
  });
});
