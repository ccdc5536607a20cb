// @vitest-environment jsdom
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { useStandin } from "@/test/daemon/useStandin";
import { UserSettingsPage } from "./UserSettingsPage";

const harness = useStandin();
const initial = useAppStore.getState();
beforeEach(() =>
  useAppStore.setState(
    { ...initial, status: decodeStatusAnswer({ enrolled: true, hostname: "desk", accountName: "", daemonVersion: "1.4.0", overlayAddress: "100.64.0.9" }) },
    true,
  ),
);
afterEach(cleanup);

describe("the user settings page in a plain browser", () => {
  it("shows the account without start at login or the applications menu, and the version dev", async () => {
    render(<UserSettingsPage />);
    await screen.findByText("What this computer shares");
    expect(screen.getByText("not signed in")).toBeTruthy();
    expect(screen.getByText("dev")).toBeTruthy();
    expect(screen.getByText("1.4.0")).toBeTruthy();
    expect(screen.getByText("100.64.0.9")).toBeTruthy();
    expect(screen.queryByText("Open Tesselyn when you log in")).toBeNull();
    expect(screen.queryByText("Show in the applications menu")).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Sign in" }));
    expect(useAppStore.getState().continueWithoutAccount).toBe(false);
  });

  it("a refused privacy change puts the switch back and shows the daemon's words", async () => {
    harness.daemon.script({ method: "PUT", path: "/api/privacy", reply: { status: 500, body: "read-only settings" } });
    render(<UserSettingsPage />);
    const share = await screen.findByRole("switch", { name: "Share usage statistics" });
    expect(share.getAttribute("aria-checked")).toBe("true");
    await userEvent.click(share);
    expect(await screen.findByText("agent answered 500 on /api/privacy: read-only settings")).toBeTruthy();
    expect(share.getAttribute("aria-checked")).toBe("true");
    expect(JSON.parse(harness.daemon.log.find((entry) => entry.method === "PUT")!.body)).toEqual({ shareUsageStatistics: false });
  });

  it("a failed privacy change puts back only its own switch, keeping the other's change made meanwhile", async () => {
    // The first change gets no answer until the connection breaks; the second is saved meanwhile.
    harness.daemon.script({ method: "PUT", path: "/api/privacy", times: 1, reply: { hang: true } });
    render(<UserSettingsPage />);
    const share = await screen.findByRole("switch", { name: "Share usage statistics" });
    const reports = screen.getByRole("switch", { name: "Send problem reports automatically" });
    expect([share.getAttribute("aria-checked"), reports.getAttribute("aria-checked")]).toEqual(["true", "false"]);
    await userEvent.click(share);
    await waitFor(() => expect(harness.daemon.log.filter((entry) => entry.method === "PUT")).toHaveLength(1));
    await userEvent.click(reports);
    await waitFor(() => expect(harness.daemon.state.fixtures.privacy.sendProblemReports).toBe(true));
    harness.daemon.dropConnections();
    // The transport's own words for the broken connection, in red under the switches.
    const switches = share.parentElement!.parentElement!;
    await waitFor(() => expect(switches.querySelector(".text-red")?.textContent).toBeTruthy());
    expect(share.getAttribute("aria-checked")).toBe("true");
    expect(reports.getAttribute("aria-checked")).toBe("true");
  });

  it("Remove everything then Cancel sends nothing; a refused disconnect clears the choice and says why", async () => {
    harness.daemon.script({ method: "POST", path: /^\/api\/reset/, reply: { status: 409, body: '{"error":"sessions are running"}', contentType: "application/json" } });
    render(<UserSettingsPage />);
    await userEvent.click(screen.getByRole("button", { name: "Remove everything" }));
    expect(screen.getByText(/deletes all local data/)).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.getByRole("button", { name: "Disconnect this device" })).toBeTruthy();
    expect(harness.daemon.log.filter((entry) => entry.method !== "GET")).toEqual([]);
    await userEvent.click(screen.getByRole("button", { name: "Disconnect this device" }));
    await userEvent.click(screen.getByRole("button", { name: "Yes, disconnect" }));
    expect(await screen.findByText(/sessions are running/)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Disconnect this device" })).toBeTruthy();
  });

  it("shows the month's relay usage", async () => {
    render(<UserSettingsPage />);
    const relay = (await screen.findByText("Relay")).parentElement!;
    await waitFor(() => expect(within(relay).getByText("1.25 GB")).toBeTruthy());
    expect(relay.textContent).toContain("of 5.00 GB used this month");
  });
});
