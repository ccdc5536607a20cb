import { describe, expect, it } from "vitest";
import { testStore } from "@/test/store/storeTesting";

describe("navigation", () => {
  it.each([
    ["gallery", "gallery", "gallery"],
    ["speechToText", "speechToText", "speechToText"],
    ["chat", "chat", "templates"],
    ["network", "network", "templates"],
  ] as const)("setScreen %s shows %s and leaves the studio on %s", (screen, shown, studio) => {
    const { store } = testStore();
    store.getState().setScreen(screen);
    expect(store.getState().screen).toBe(shown);
    expect(store.getState().studioScreen).toBe(studio);
  });

  it("a studio screen is remembered when the user leaves the studio", () => {
    const { store } = testStore();
    store.getState().setScreen("music");
    store.getState().setScreen("chat");
    expect(store.getState()).toMatchObject({ screen: "chat", studioScreen: "music" });
  });

  it.each([
    ["openSettings", "keys", "apiKeys"],
    ["openSettings", "problems", "feedback"],
    ["openSettings", "account", "settings"],
    ["openSettings", "anything", "settings"],
    ["openDevices", "access", "access"],
    ["openDevices", "sharing", "access"],
    ["openDevices", "hardware", "hardware"],
    ["openDevices", "runtimes", "runners"],
    ["openDevices", "network", "devices"],
  ] as const)("%s(%s) shows %s", (action, tab, shown) => {
    const { store } = testStore();
    store.getState()[action](tab);
    expect(store.getState().screen).toBe(shown);
  });

  it("openDevice shows the device page of that host", () => {
    const { store } = testStore();
    store.getState().openDevice("studio");
    expect(store.getState()).toMatchObject({ screen: "device", selectedDevice: "studio" });
  });

  it("unreachability counts only once start-up has settled", () => {
    const { store } = testStore();
    store.getState().reportReachability(false);
    expect(store.getState().agentReachable).toBe(true);
    store.getState().markStartupSettled(true);
    store.getState().reportReachability(false);
    expect(store.getState().agentReachable).toBe(false);
    store.getState().reportReachability(true);
    expect(store.getState().agentReachable).toBe(true);
  });

  it("a failed start-up supervision shows the daemon as unreachable at once", () => {
    const { store } = testStore();
    store.getState().markStartupSettled(false);
    expect(store.getState()).toMatchObject({ startupSettled: true, agentReachable: false });
  });

  it("subscribers receive the new and the previous state", () => {
    const { store } = testStore();
    const seen: [string, string][] = [];
    store.subscribe((state, previous) => seen.push([previous.screen, state.screen]));
    store.getState().setScreen("models");
    expect(seen).toEqual([["network", "models"]]);
  });
});
