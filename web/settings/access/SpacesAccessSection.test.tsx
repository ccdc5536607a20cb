// @vitest-environment jsdom
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { AccessFixtures } from "@/test/daemon/routes/access";
import { accessFixtures, initialAccess } from "@/test/daemon/routes/access";
import { useStandin } from "@/test/daemon/useStandin";
import { SpacesAccessSection } from "./SpacesAccessSection";

const standin = useStandin();
beforeEach(() => Object.assign(accessFixtures(standin.daemon), initialAccess()));
afterEach(cleanup);

const sent = (method: string, path: string) =>
  standin.daemon
    .log.filter((entry) => entry.method === method && entry.path === path)
    .map((entry) => JSON.parse(entry.body) as unknown);

describe("spaces on this device", () => {
  it("unticking a space with open sessions asks first, naming them, and confirming sends confirm", async () => {
    accessFixtures(standin.daemon).spacesInUse[0]!.openSessions.push({ title: "", agent: "claude", node: "build-02" });
    render(<SpacesAccessSection />);
    const row = (await screen.findByText("Acme", { selector: "span" })).closest("label")!;
    expect(row.textContent).toContain("3 machines · 2 sessions open");
    await userEvent.click(within(row).getByRole("checkbox"));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("Stop using Acme?")).toBeTruthy();
    expect(dialog.textContent).toContain("disconnects 2 open sessions (Fix the build on build-01, claude on build-02)");
    await userEvent.click(within(dialog).getByRole("button", { name: "Yes, stop using it" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(sent("PUT", "/api/spaces-in-use")).toEqual([
      { user: "acme", inUse: false, confirm: false },
      { user: "acme", inUse: false, confirm: true },
    ]);
    expect(within(row).getByRole("checkbox").getAttribute("aria-checked")).toBe("false");
  });

  it("a space without a name shows its account, and a refusal shows the daemon's words", async () => {
    standin.daemon.script({ method: "PUT", path: "/api/spaces-in-use", reply: { status: 403, body: '{"error":"ask your admin"}', contentType: "application/json" } });
    render(<SpacesAccessSection />);
    const row = (await screen.findByText("home-lab")).closest("label")!;
    expect(row.textContent).toContain("1 machine");
    await userEvent.click(within(row).getByRole("checkbox"));
    expect(await screen.findByText("ask your admin")).toBeTruthy();
  });
});

describe("spaces on this device, given odd entries", () => {
  it("a refusal whose sessions hold entries that are not objects names only the sessions", async () => {
    standin.daemon.script({
      method: "PUT",
      path: "/api/spaces-in-use",
      times: 1,
      reply: { status: 409, contentType: "application/json", body: JSON.stringify({ openSessions: [null, 3, "s", { title: "Ship it", agent: "codex", node: "build-01" }] }) },
    });
    render(<SpacesAccessSection />);
    const row = (await screen.findByText("Acme", { selector: "span" })).closest("label")!;
    await userEvent.click(within(row).getByRole("checkbox"));
    const dialog = await screen.findByRole("dialog");
    expect(dialog.textContent).toContain("disconnects 1 open session (Ship it on build-01)");
  });
});

const card = async (title: string) =>
  (await screen.findByText(title, { selector: "[data-slot=card-title]" })).closest("[data-slot=card]") as HTMLElement;

interface UnofferedCase {
  name: string;
  arrange: (fixtures: AccessFixtures) => void;
  card: string;
  select: string;
  choose: string;
  sends: unknown;
}

const unoffered: UnofferedCase[] = [
  {
    name: "a machine assigned to someone no longer in its space",
    arrange: (f) => void (f.devices[1]!.assignedUserId = "u-gone"),
    card: "build-01",
    select: "Assigned to",
    choose: "u-bo",
    sends: { action: "machine", spaceId: "acme", nodeId: "n-build", assignedUserId: "u-bo", privacy: "open" },
  },
  {
    name: "a machine whose privacy this page does not know",
    arrange: (f) => void ((f.devices[1] as { privacy: string }).privacy = "team"),
    card: "build-01",
    select: "Who may reach it",
    choose: "private",
    sends: { action: "machine", spaceId: "acme", nodeId: "n-build", assignedUserId: null, privacy: "private" },
  },
  {
    name: "a space whose members start as admin",
    arrange: (f) => void (f.spaces[0]!.rules.defaultPreset = "admin"),
    card: "What members of Acme can do",
    select: "Members start as",
    choose: "operator",
    sends: { action: "rules", spaceId: "acme", defaultPreset: "operator", membersMayShare: true },
  },
];

describe("selects holding a value they do not offer", () => {
  it.each(unoffered)("$name: Save sends nothing until a value is chosen", async ({ arrange, card: title, select, choose, sends }) => {
    arrange(accessFixtures(standin.daemon));
    render(<SpacesAccessSection />);
    const shown = await card(title);
    const save = within(shown).getAllByRole("button", { name: "Save" })[0] as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    await userEvent.click(save);
    await userEvent.selectOptions(within(shown).getByLabelText(select), choose);
    expect(save.disabled).toBe(false);
    await userEvent.click(save);
    await waitFor(() => expect(sent("POST", "/api/access")).toEqual([sends]));
  });

  it("a person chosen to share with who leaves every space is not sent after the reload", async () => {
    render(<SpacesAccessSection />);
    const laptop = await card("laptop");
    await userEvent.selectOptions(within(laptop).getByLabelText("Share with"), "person:u-bo");
    const share = within(laptop).getByRole("button", { name: "Share" }) as HTMLButtonElement;
    expect(share.disabled).toBe(false);
    // Bo leaves; saving the space's rules reloads the overview.
    const acme = accessFixtures(standin.daemon).spaces[0]!;
    acme.members = acme.members.filter((member) => member.userId !== "u-bo");
    await userEvent.click(within(await card("What members of Acme can do")).getByRole("button", { name: "Save" }));
    await waitFor(() => expect([...(within(laptop).getByLabelText("Share with") as HTMLSelectElement).options].map((o) => o.value)).not.toContain("person:u-bo"));
    expect(share.disabled).toBe(true);
    await userEvent.click(share);
    expect(sent("POST", "/api/access").map((body) => (body as { action: string }).action)).toEqual(["rules"]);
  });
});

describe("who can do what", () => {
  it("gives a folder grant on a personal device with an end, shows it, and removes it", async () => {
    render(<SpacesAccessSection />);
    const card = (await screen.findByText("laptop")).closest("[data-slot=card]") as HTMLElement;
    expect(within(card).getByText("Your device: nobody reaches it unless you share it.")).toBeTruthy();
    await userEvent.selectOptions(within(card).getByLabelText("Share with"), "person:u-bo");
    await userEvent.type(within(card).getByPlaceholderText("Only this folder (optional)"), "~/shared");
    await userEvent.click(within(card).getByRole("button", { name: "Share" }));
    const grants = await within(card).findByRole("list", { name: "Grants on laptop" });
    expect(grants.textContent).toContain("Bo · folder ~/shared");
    expect(sent("POST", "/api/access")).toEqual([
      { action: "grant", nodeId: "n-laptop", subject: { kind: "person", id: "u-bo" }, permissions: ["storage.read", "storage.write"], resource: { kind: "folder", name: "~/shared" }, expiresAt: null },
    ]);
    await userEvent.click(within(grants).getByRole("button", { name: "Remove" }));
    await waitFor(() => expect(within(card).queryByRole("list")).toBeNull());
  });

  it("a space machine offers its space and plain members, and saves its assignment", async () => {
    render(<SpacesAccessSection />);
    const card = (await screen.findByText("build-01", { selector: "[data-slot=card-title]" })).closest("[data-slot=card]") as HTMLElement;
    const subjects = within(card).getByLabelText("Share with") as HTMLSelectElement;
    expect([...subjects.options].map((option) => option.text)).toEqual(["Everyone in Acme", "Bo"]);
    await userEvent.selectOptions(within(card).getByLabelText("Assigned to"), "u-bo");
    await userEvent.selectOptions(within(card).getByLabelText("Who may reach it"), "private");
    await userEvent.click(within(card).getAllByRole("button", { name: "Save" })[0]!);
    await waitFor(() =>
      expect(sent("POST", "/api/access")).toEqual([{ action: "machine", spaceId: "acme", nodeId: "n-build", assignedUserId: "u-bo", privacy: "private" }]),
    );
    expect(screen.getByText("What members of Acme can do")).toBeTruthy();
  });

  it("a first overview that fails shows the alert; a failed change shows its words and does not reload", async () => {
    standin.daemon.script({ method: "GET", path: "/api/access", reply: { status: 500, body: "" } });
    const first = render(<SpacesAccessSection />);
    expect(await screen.findByText("Who can do what is not available right now: the device answered 500")).toBeTruthy();
    first.unmount();
    standin.daemon.clearScripts();
    standin.daemon.script({ method: "POST", path: "/api/access", reply: { status: 403, body: '{"error":"not yours"}', contentType: "application/json" } });
    render(<SpacesAccessSection />);
    const card = (await screen.findByText("laptop")).closest("[data-slot=card]") as HTMLElement;
    const loads = () => standin.daemon.log.filter((entry) => entry.path === "/api/access" && entry.method === "GET").length;
    const before = loads();
    await userEvent.click(within(card).getByRole("button", { name: "Share" }));
    expect(await screen.findByText("not yours")).toBeTruthy();
    expect(loads()).toBe(before);
  });

  it("the access list card reads the device's sharing, and is hidden when not live", async () => {
    const view = render(<SpacesAccessSection />);
    expect(await screen.findByText("Shared with 2 people.")).toBeTruthy();
    view.unmount();
    accessFixtures(standin.daemon).accessList = { live: false, privacy: "private", assignedTo: "Ana" };
    render(<SpacesAccessSection />);
    await screen.findByText("laptop");
    expect(screen.queryByText("This device")).toBeNull();
  });
});
