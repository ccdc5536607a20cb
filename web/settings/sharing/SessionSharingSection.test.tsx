// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import type { SessionPolicy } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import { useStandin } from "@/test/daemon/useStandin";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { SessionSharingSection } from "./SessionSharingSection";
import { portDigits, portToPublish } from "./PortsOfferedCard";
import { withAgent, withGuestAccount } from "./SessionsPolicyCard";

const harness = useStandin();
resetStoreEachTest();
afterEach(cleanup);

const policyPuts = () =>
  harness.daemon.log.filter((entry) => entry.method === "PUT" && entry.path === "/api/sessions/policy").map((entry) => JSON.parse(entry.body) as SessionPolicy);

async function shown() {
  render(<SessionSharingSection />);
  return (await screen.findByText("Sessions on this device")).closest("[data-slot=card]") as HTMLElement;
}

describe("sessions on this device", () => {
  it("two quick changes are both saved, in order, the second on top of the first", async () => {
    const card = await shown();
    await within(card).findByText("Codex");
    const terminal = within(card).getByRole("checkbox", { name: "A plain terminal" });
    const selfApproval = within(card).getByRole("checkbox", { name: "Let them switch an agent to approve its own actions" });
    await act(async () => {
      terminal.click();
      selfApproval.click();
    });
    await waitFor(() => expect(policyPuts()).toHaveLength(2));
    const [first, second] = policyPuts();
    expect(first).toMatchObject({ terminalAllowed: false, autoApproveFromRemote: false });
    expect(second).toMatchObject({ terminalAllowed: false, autoApproveFromRemote: true });
    expect(harness.daemon.state.fixtures.policy).toMatchObject({ terminalAllowed: false, autoApproveFromRemote: true });
    await waitFor(() => expect(within(card).getByRole("checkbox", { name: "A plain terminal" }).getAttribute("aria-checked")).toBe("false"));
  });

  it("a refused folder keeps its text and shows why; a saved one empties the input", async () => {
    harness.daemon.script({ method: "PUT", path: "/api/sessions/policy", times: 1, reply: { status: 400, body: '{"error":"that folder does not exist"}', contentType: "application/json" } });
    const card = await shown();
    const input = within(card).getByPlaceholderText("~/code");
    await userEvent.type(input, "~/nope");
    await userEvent.click(within(card).getByRole("button", { name: "Add" }));
    expect(await within(card).findByText("that folder does not exist")).toBeTruthy();
    expect((input as HTMLInputElement).value).toBe("~/nope");
    await userEvent.clear(input);
    await userEvent.type(input, "~/work");
    await userEvent.click(within(card).getByRole("button", { name: "Add" }));
    await within(card).findByText("~/work");
    // The list shows the saved policy a moment before the save's own answer empties the input.
    await waitFor(() => expect((input as HTMLInputElement).value).toBe(""));
    expect(policyPuts().at(-1)!.workspaceRoots).toEqual(["/home/ada/code", "~/work"]);
  });

  it("only installed agents are offered, and one running session reads in the singular; End all turns sessions off", async () => {
    const card = await shown();
    await within(card).findByText("Codex");
    expect(within(card).queryByText("Claude Code")).toBeNull();
    expect(within(card).getByText("1 session running here now")).toBeTruthy();
    await userEvent.click(within(card).getByRole("button", { name: "End all and turn off" }));
    await waitFor(() => expect(within(card).queryByText(/running here now/)).toBeNull());
    expect(within(card).getByRole("switch", { name: "Allow sessions from my other devices" }).getAttribute("aria-checked")).toBe("false");
  });
});

describe("the guest account", () => {
  it.each([
    { typed: "  runner ", saved: "runner" },
    { typed: "   ", saved: undefined },
  ])("saving $typed sends $saved, shows what was saved and leaves Save off", async ({ typed, saved }) => {
    harness.daemon.state.fixtures.policy.guestAccount = "guest";
    const card = await shown();
    const input = within(card).getByLabelText(/Run other people’s sessions as this account/) as HTMLInputElement;
    const save = within(card).getByRole("button", { name: "Save" }) as HTMLButtonElement;
    await waitFor(() => expect(input.value).toBe("guest"));
    expect(save.disabled).toBe(true);
    await userEvent.clear(input);
    await userEvent.type(input, " guest  ");
    expect(save.disabled).toBe(true);
    await userEvent.clear(input);
    await userEvent.type(input, typed);
    await userEvent.click(save);
    await waitFor(() => expect(policyPuts()).toHaveLength(1));
    expect(policyPuts()[0]!.guestAccount).toBe(saved);
    expect(input.value).toBe(saved ?? "");
    await waitFor(() => expect(useAppStore.getState().sessions?.policy.guestAccount).toBe(saved));
    expect(save.disabled).toBe(true);
  });
});

describe("policy edits", () => {
  const policy = { enabled: true, agents: ["codex", "shell", "codex"], guestAccount: "guest" } as unknown as SessionPolicy;
  it("an empty guest account removes the key; another sets it", () => {
    expect(withGuestAccount(policy, "")).not.toHaveProperty("guestAccount");
    expect(withGuestAccount(policy, "runner").guestAccount).toBe("runner");
  });
  it("unticking an agent removes every copy; ticking adds it once", () => {
    expect(withAgent(policy, "codex", false).agents).toEqual(["shell"]);
    expect(withAgent(policy, "claude", true).agents).toEqual(["codex", "shell", "codex", "claude"]);
    expect(withAgent(policy, "shell", true)).toBe(policy);
  });
});

describe("ports this device offers", () => {
  it.each([
    ["3000", "3000", 3000],
    ["30a0b", "300", 300],
    ["port 80", "80", 80],
    ["0", "0", null],
    ["70000", "70000", null],
  ])("%j keeps %j and publishes %j", (typed, digits, port) => {
    expect(portDigits(typed)).toBe(digits);
    expect(portToPublish(digits)).toBe(port);
  });

  it("publishes the digits as a number, lists the port once with its stop button, and stops offering it", async () => {
    harness.daemon.state.fixtures.tunnels.offered.push({ identifier: "published:8080", port: 8080, label: "old" });
    render(<SessionSharingSection />);
    const card = (await screen.findByText("Ports this device offers")).closest("[data-slot=card]") as HTMLElement;
    await userEvent.type(within(card).getByLabelText("Port"), "8x08y0");
    await userEvent.type(within(card).getByLabelText("What it is"), " staging ");
    await userEvent.click(within(card).getByRole("button", { name: "Publish" }));
    await within(card).findByText("staging");
    const publish = harness.daemon.log.find((entry) => entry.method === "POST" && entry.path === "/api/ports")!;
    expect(JSON.parse(publish.body)).toEqual({ port: 8080, label: "staging" });
    expect(within(card).getAllByText("8080")).toHaveLength(1);
    expect((within(card).getByLabelText("Port") as HTMLInputElement).value).toBe("");
    const row = within(card).getByText("staging").closest("tr")!;
    await userEvent.click(within(row).getByRole("button", { name: "Stop offering it" }));
    await waitFor(() => expect(within(card).queryByText("staging")).toBeNull());
  });

  it("a refused publish keeps the inputs and shows the daemon's words", async () => {
    harness.daemon.script({ method: "POST", path: "/api/ports", reply: { status: 409, body: '{"error":"port 3000 is taken"}', contentType: "application/json" } });
    render(<SessionSharingSection />);
    const card = (await screen.findByText("Ports this device offers")).closest("[data-slot=card]") as HTMLElement;
    await userEvent.type(within(card).getByLabelText("Port"), "3000");
    await userEvent.click(within(card).getByRole("button", { name: "Publish" }));
    expect(await within(card).findByText("port 3000 is taken")).toBeTruthy();
    expect((within(card).getByLabelText("Port") as HTMLInputElement).value).toBe("3000");
  });
});
