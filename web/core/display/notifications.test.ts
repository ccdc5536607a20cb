// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bridge, resetBridge } from "@/core/ui/testing/bridge";
import { notifyWhenAway, sendDesktopNotification, windowIsAttended } from "./notifications";

vi.mock("@/core/bridge/host", async () => (await import("@/core/ui/testing/bridge")).bridge);

// A stand-in for the web view's Notification interface that records what was shown.
function notificationInterface(permission: NotificationPermission, answer: NotificationPermission | Error = "granted") {
  const shown: { title: string; body: string | undefined }[] = [];
  const requests = vi.fn(async () => {
    if (answer instanceof Error) throw answer;
    return answer;
  });
  class FakeNotification {
    static permission = permission;
    static requestPermission = requests;
    constructor(title: string, options?: NotificationOptions) {
      shown.push({ title, body: options?.body });
    }
  }
  vi.stubGlobal("Notification", FakeNotification);
  return { shown, requests };
}

function attention(visible: boolean, focused: boolean) {
  vi.spyOn(document, "visibilityState", "get").mockReturnValue(visible ? "visible" : "hidden");
  vi.spyOn(document, "hasFocus").mockReturnValue(focused);
}

beforeEach(() => resetBridge(true));
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("sendDesktopNotification", () => {
  it("shows the notification when permission was granted", async () => {
    const { shown, requests } = notificationInterface("granted");
    await sendDesktopNotification("Set-up finished", "Chat is ready");
    expect(shown).toEqual([{ title: "Set-up finished", body: "Chat is ready" }]);
    expect(requests).not.toHaveBeenCalled();
  });

  it("asks the shell while the web view is undecided", async () => {
    const { shown, requests } = notificationInterface("default");
    bridge.invoke.mockResolvedValue(true);
    await sendDesktopNotification("t", "b");
    expect(bridge.invoke).toHaveBeenCalledWith("plugin:notification|is_permission_granted");
    expect(requests).not.toHaveBeenCalled();
    expect(shown).toHaveLength(1);
  });

  it.each([
    ["default", null, "granted", 1],
    ["default", false, "denied", 0],
    ["denied", null, "granted", 1],
    ["denied", null, "denied", 0],
  ] as const)(
    "permission %s, shell %s, request answered %s → %d shown",
    async (permission, shell, answer, count) => {
      const { shown, requests } = notificationInterface(permission, answer);
      bridge.invoke.mockResolvedValue(shell);
      await sendDesktopNotification("t", "b");
      expect(requests).toHaveBeenCalledTimes(1);
      expect(shown).toHaveLength(count);
    },
  );

  it("swallows every failure", async () => {
    notificationInterface("default", new Error("facility missing"));
    bridge.invoke.mockRejectedValue(new Error("Command plugin:notification|is_permission_granted not found"));
    await expect(sendDesktopNotification("t", "b")).resolves.toBeUndefined();
    vi.stubGlobal("Notification", undefined);
    await expect(sendDesktopNotification("t", "b")).resolves.toBeUndefined();
  });

  it("does nothing in a plain browser", async () => {
    resetBridge(false);
    const { shown, requests } = notificationInterface("granted");
    await sendDesktopNotification("t", "b");
    expect(shown).toEqual([]);
    expect(requests).not.toHaveBeenCalled();
  });
});

describe("notifyWhenAway", () => {
  it.each([
    [true, true, 0],
    [true, false, 1],
    [false, true, 1],
    [false, false, 1],
  ])("visible %s, focused %s → %d shown", async (visible, focused, count) => {
    attention(visible, focused);
    const { shown } = notificationInterface("granted");
    expect(windowIsAttended()).toBe(visible && focused);
    await notifyWhenAway("Image ready", "A cat on a mat");
    expect(shown).toHaveLength(count);
  });
});
