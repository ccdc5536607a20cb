import { afterEach, describe, expect, it, vi } from "vitest";
import * as commands from "./commands";
import { inWebView, invoke } from "./host";
import { createFakeHost } from "./testing/fakeHost";
import { APP_ORIGIN, BRIDGE_KEY_PROPERTY } from "./webview2";

afterEach(() => vi.unstubAllGlobals());

describe("inWebView", () => {
  it.each([
    ["no window at all", undefined, false],
    ["a window without the global", {}, false],
    ["a global without invoke", { __TESSELYN_HOST__: { Channel: class {} } }, false],
    ["the injected global", { __TESSELYN_HOST__: createFakeHost().global }, true],
  ])("%s", (_name, windowValue, expected) => {
    if (windowValue !== undefined) vi.stubGlobal("window", windowValue);
    expect(inWebView()).toBe(expected);
  });
});

describe("in the Windows web view", () => {
  function windowsScope(origin: string) {
    const posted: string[] = [];
    const scope: Record<string, unknown> = {
      chrome: { webview: { postMessage: (text: string) => posted.push(text), addEventListener() {} } },
      location: { origin },
      [BRIDGE_KEY_PROPERTY]: "k3y",
    };
    scope.self = scope.top = scope;
    return { scope, posted };
  }

  it("calls go through chrome.webview on the application's page", () => {
    const { scope, posted } = windowsScope(APP_ORIGIN);
    vi.stubGlobal("window", scope);
    expect(inWebView()).toBe(true);
    void invoke("quit_app");
    expect(posted.map((text) => JSON.parse(text))).toEqual([{ key: "k3y", id: 1, cmd: "quit_app", args: {} }]);
  });

  it("the transport is published where the host's own document-start scripts look for it", () => {
    const { scope, posted } = windowsScope(APP_ORIGIN);
    vi.stubGlobal("window", scope);
    expect(scope.__TESSELYN_HOST__).toBeUndefined();
    expect(inWebView()).toBe(true);
    const published = scope.__TESSELYN_HOST__ as { invoke(command: string): Promise<unknown> };
    void published.invoke("plugin:notification|is_permission_granted");
    expect(posted.map((text) => JSON.parse(text).cmd)).toEqual(["plugin:notification|is_permission_granted"]);
    // A page script cannot swap it for one of its own.
    expect(() => {
      scope.__TESSELYN_HOST__ = {};
    }).toThrow();
    expect(scope.__TESSELYN_HOST__).toBe(published);
  });

  it("a page of another origin is a plain browser", async () => {
    const { scope, posted } = windowsScope("https://example.test");
    vi.stubGlobal("window", scope);
    expect(inWebView()).toBe(false);
    await expect(invoke("quit_app")).rejects.toThrow("not running inside the Tesselyn window");
    expect(posted).toEqual([]);
  });

  it("the injected global wins where both exist", () => {
    const host = createFakeHost({ quit_app: () => null });
    const { scope, posted } = windowsScope(APP_ORIGIN);
    vi.stubGlobal("window", { ...scope, __TESSELYN_HOST__: host.global });
    void invoke("quit_app");
    expect(host.commands()).toEqual(["quit_app"]);
    expect(posted).toEqual([]);
  });
});

describe("invoke", () => {
  it("rejects outside the web view without calling anything", async () => {
    await expect(invoke("quit_app")).rejects.toThrow("not running inside the Tesselyn window");
  });

  it("turns a rejection text into an Error carrying that text", async () => {
    const host = createFakeHost({
      set_start_at_login: () => Promise.reject("invalid args `enabled` for command `set_start_at_login`: x"),
    });
    vi.stubGlobal("window", { __TESSELYN_HOST__: host.global });
    const failure = await invoke("set_start_at_login", {}).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe("invalid args `enabled` for command `set_start_at_login`: x");
  });
});

describe("host command wrappers", () => {
  const state: commands.TrayState = {
    reachable: true,
    version: "1.2.3",
    runners: [{ modality: "Chat", model: "m", state: "healthy" }],
    sessions: ["s"],
  };
  it.each([
    [() => commands.quitApp(), "quit_app", undefined],
    [() => commands.trayUpdate(state), "tray_update", { state }],
    [() => commands.osPanelIsDark(), "os_panel_is_dark", undefined],
    [() => commands.takeWindowCrash(), "take_window_crash", undefined],
    [() => commands.setStartAtLogin(true), "set_start_at_login", { enabled: true }],
    [() => commands.agentControlToken(), "agent_control_token", undefined],
    [() => commands.updaterKeyPresent(), "updater_key_present", undefined],
    [() => commands.ensureAgentRunning(), "ensure_agent_running", undefined],
    [() => commands.installedAsAppimage(), "installed_as_appimage", undefined],
    [() => commands.startAtLoginEnabled(), "start_at_login_enabled", undefined],
    [() => commands.appimageInApplicationsMenu(), "appimage_in_applications_menu", undefined],
    [() => commands.setAppimageInApplicationsMenu(false), "set_appimage_in_applications_menu", { enabled: false }],
  ])("%#: calls %s with its arguments and hands back the answer", async (call, name, args) => {
    const answer = { answered: name };
    const host = createFakeHost({ [name]: () => answer });
    vi.stubGlobal("window", { __TESSELYN_HOST__: host.global });
    await expect(call()).resolves.toBe(answer);
    expect(host.calls).toEqual([{ command: name, args, options: undefined }]);
  });
});
