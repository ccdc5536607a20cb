// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { useAppStore, type AppState } from "@/core/store";
import { Sidebar } from "./Sidebar";
import { SIDEBAR_COLLAPSED_KEY, SIDEBAR_WIDTH_KEY } from "./sidebarStorage";

const initial = useAppStore.getState();
const newActions = () => ({
  refresh: vi.fn(async () => undefined),
  closeNewSession: vi.fn(),
  loadSessions: vi.fn(async () => undefined),
});
let actions: ReturnType<typeof newActions>;
const change = (partial: Partial<AppState>) => act(() => useAppStore.setState(partial));

beforeEach(() => {
  localStorage.clear();
  actions = newActions();
  useAppStore.setState({ ...initial, ...actions }, true);
});
afterEach(cleanup);

const sidebar = () => screen.getByTestId("sidebar");
const entry = (name: string) => screen.getByRole("button", { name });

describe("the sidebar", () => {
  it("goes to each section, closing the composer for the sessions and refreshing the fleet", () => {
    useAppStore.setState({ studioScreen: "music" });
    render(<Sidebar />);
    fireEvent.click(entry("Agent sessions"));
    expect(useAppStore.getState().screen).toBe("sessions");
    expect(actions.closeNewSession).toHaveBeenCalledTimes(1);
    fireEvent.click(entry("Media"));
    expect(useAppStore.getState().screen).toBe("music");
    fireEvent.click(entry("Network"));
    expect(useAppStore.getState().screen).toBe("network");
    expect(actions.refresh).toHaveBeenCalledTimes(3);
    expect(actions.closeNewSession).toHaveBeenCalledTimes(1);
  });

  it("opens studio entries without a refresh, and leaves the settings button alone while in settings", () => {
    useAppStore.setState({ screen: "apiKeys" });
    render(<Sidebar />);
    fireEvent.click(entry("Gallery"));
    expect(useAppStore.getState()).toMatchObject({ screen: "gallery", studioScreen: "gallery" });
    expect(actions.refresh).not.toHaveBeenCalled();
    change({ screen: "apiKeys" });
    fireEvent.click(screen.getByRole("button", { name: /^Settings/ }));
    expect(useAppStore.getState().screen).toBe("apiKeys");
    change({ screen: "chat" });
    fireEvent.click(screen.getByRole("button", { name: /^Settings/ }));
    expect(useAppStore.getState().screen).toBe("settings");
  });

  it("names the account, else the host, else no connection, with the dot for an enrolled device", () => {
    render(<Sidebar />);
    expect(screen.getByRole("button", { name: /^Settings/ }).textContent).toContain("not connected");
    change({ status: decodeStatusAnswer({ enrolled: true, accountName: "", hostname: "desk" }) });
    expect(screen.getByRole("button", { name: /^Settings/ }).textContent).toContain("desk");
    expect(screen.getByTestId("connection-dot").style.background).toBe("var(--online)");
  });

  it("folds a section, remembers it, and loads the sessions only while that section is open", () => {
    render(<Sidebar />);
    expect(actions.loadSessions).toHaveBeenCalledTimes(1);
    fireEvent.click(entry("Collapse Media"));
    expect(screen.queryByRole("button", { name: "Gallery" })).toBeNull();
    expect(JSON.parse(localStorage.getItem(SIDEBAR_COLLAPSED_KEY)!)).toEqual({ studio: true });
    fireEvent.click(entry("Collapse Agent sessions"));
    fireEvent.click(entry("Expand Agent sessions"));
    expect(actions.loadSessions).toHaveBeenCalledTimes(2);
    change({ sessionsAvailability: "ready" });
    fireEvent.click(entry("Collapse Agent sessions"));
    fireEvent.click(entry("Expand Agent sessions"));
    expect(actions.loadSessions).toHaveBeenCalledTimes(2);
  });

  it("resizes with the keys in steps of 16 within its limits, and back to the default on a double click", () => {
    localStorage.setItem(SIDEBAR_WIDTH_KEY, "430");
    render(<Sidebar />);
    const handle = screen.getByRole("separator", { name: "Resize the sidebar" });
    fireEvent.keyDown(handle, { key: "ArrowRight" });
    expect(sidebar().style.width).toBe("440px");
    expect(localStorage.getItem(SIDEBAR_WIDTH_KEY)).toBe("440");
    fireEvent.doubleClick(handle);
    expect(localStorage.getItem(SIDEBAR_WIDTH_KEY)).toBe("256");
    for (let i = 0; i < 5; i++) fireEvent.keyDown(handle, { key: "ArrowLeft" });
    expect(sidebar().style.width).toBe("200px");
    expect(handle.getAttribute("aria-valuenow")).toBe("200");
  });
});
