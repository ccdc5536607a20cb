// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useAppStore } from "@/core/store";
import { fillInLayoutApis, useScreenHarness } from "@/test/agents/componentTesting";
import { ApiKeysScreen } from "./ApiKeysScreen";
import { toggleScope } from "./scopes";

fillInLayoutApis();
const harness = useScreenHarness();
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const posted = () => harness.daemon.log.filter((r) => r.method === "POST" && r.path === "/api/gateway/keys").map((r) => JSON.parse(r.body));

describe("toggleScope", () => {
  it.each([
    { now: ["models"], scope: "fleet", on: true, want: ["models", "fleet"] },
    { now: ["fleet", "models"], scope: "tools", on: true, want: ["fleet", "models", "tools"] },
    { now: ["models", "tools"], scope: "models", on: false, want: ["tools"] },
    { now: ["models"], scope: "models", on: true, want: ["models"] },
  ] as const)("$now + $scope ($on)", ({ now, scope, on, want }) => {
    expect(toggleScope(now, scope, on)).toEqual(want);
  });
});

describe("the API keys screen", () => {
  it("lists the keys that are not revoked with their scopes, default model and last use", async () => {
    harness.daemon.state.fixtures.keys[1]!.revoked = true;
    render(<ApiKeysScreen />);
    const row = (await screen.findByText("Laptop editor")).closest("tr")!;
    expect(within(row).getByText("Models")).toBeTruthy();
    expect(within(row).getByText("qwen3:8b")).toBeTruthy();
    expect(screen.queryByText("Old script")).toBeNull();
  });

  it("shows the empty row when every key is revoked, and never for a missing endpoint", async () => {
    for (const key of harness.daemon.state.fixtures.keys) key.revoked = true;
    const { unmount } = render(<ApiKeysScreen />);
    await screen.findByText("No keys yet. Launching an agent from Agents creates one for it.");
    unmount();
    harness.daemon.script({ path: "/api/gateway/keys", reply: { status: 404, body: "404 page not found" } });
    render(<ApiKeysScreen />);
    await screen.findByText("This device’s Tesselyn is older than API keys — update it.");
    expect(screen.queryByRole("table")).toBeNull();
  });

  it("marks an expired key and shows never for a key not used", async () => {
    render(<ApiKeysScreen />);
    const row = (await screen.findByText("Old script")).closest("tr")!;
    expect(within(row).getByText("expired — unused too long")).toBeTruthy();
    expect(within(row).getByText("never")).toBeTruthy();
  });

  it("revokes after asking, and shows a refused revocation above the table", async () => {
    render(<ApiKeysScreen />);
    const row = (await screen.findByText("Laptop editor")).closest("tr")!;
    fireEvent.click(within(row).getByRole("button", { name: "Revoke" }));
    await screen.findByText("Revoke Laptop editor?");
    harness.daemon.script({ method: "DELETE", path: "/api/gateway/keys/key-1", times: 1, reply: { status: 500, body: '{"error":"the key store is locked"}', contentType: "application/json" } });
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Revoke" }));
    await screen.findByText("the key store is locked");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    fireEvent.click(within(row).getByRole("button", { name: "Revoke" }));
    fireEvent.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Revoke" }));
    await waitFor(() => expect(screen.queryByText("Laptop editor")).toBeNull());
    expect(screen.queryByText("the key store is locked")).toBeNull();
  });

  it("creates a key with scopes in tick order and no default model, shows its secret once and forgets it", async () => {
    render(<ApiKeysScreen />);
    fireEvent.click(button("New key"));
    const create = button("Create key");
    expect(create.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "   " } });
    expect(create.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "  Editor on laptop " } });
    expect(create.disabled).toBe(false);
    fireEvent.click(screen.getByRole("checkbox", { name: "Models" }));
    expect(create.disabled).toBe(true);
    fireEvent.click(screen.getByRole("checkbox", { name: "Fleet control" }));
    screen.getByText("Fleet control lets the tool start and stop models on every device.");
    fireEvent.click(screen.getByRole("checkbox", { name: "Models" }));
    fireEvent.click(button("Create key"));
    await screen.findByText("Your new key");
    expect(posted()).toEqual([{ label: "Editor on laptop", scopes: ["fleet", "models"] }]);
    const secret = screen.getByText(/^tsk-/).textContent!;
    await screen.findByText("Editor on laptop");
    expect(JSON.stringify(useAppStore.getState())).not.toContain(secret);
    fireEvent.click(button("Done"));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    fireEvent.click(button("New key"));
    expect(screen.getByText("New API key")).toBeTruthy();
    expect(document.body.textContent).not.toContain(secret);
  });

  it("keeps a refused creation in the dialog", async () => {
    harness.daemon.script({ method: "POST", path: "/api/gateway/keys", reply: { status: 400, body: '{"error":{"message":"too many keys"}}', contentType: "application/json" } });
    render(<ApiKeysScreen />);
    fireEvent.click(button("New key"));
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "x" } });
    fireEvent.click(button("Create key"));
    await screen.findByText("too many keys");
    expect(screen.getByText("New API key")).toBeTruthy();
  });
});
