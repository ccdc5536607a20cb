// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { isOpenableAddress, openPath, openUrl } from "./opener";
import { bridge, resetBridge } from "../ui/testing/bridge";

vi.mock("@/core/bridge/host", async () => (await import("../ui/testing/bridge")).bridge);
vi.mock("@/core/bridge/guest", async () => (await import("../ui/testing/bridge")).bridge);

let opened: ReturnType<typeof vi.fn>;
beforeEach(() => {
  opened = vi.fn();
  vi.stubGlobal("open", opened);
});
afterEach(() => vi.unstubAllGlobals());

const refused = [
  "javascript:alert(document.cookie)",
  "JavaScript:alert(1)",
  "file:///etc/passwd",
  "data:text/html,<script>alert(1)</script>",
  "tesselyn://localhost/index.html",
  "vbscript:msgbox",
  "tel:+15551234",
  "ftp://files.example.org",
  "/api/status",
  "not an address",
  "",
];

describe("isOpenableAddress", () => {
  it.each(["https://example.org/a?b", "http://127.0.0.1:8188", "HTTPS://EXAMPLE.ORG", "mailto:help@example.org"])(
    "allows %s",
    (address) => expect(isOpenableAddress(address)).toBe(true),
  );
  it.each(refused)("refuses %j", (address) => expect(isOpenableAddress(address)).toBe(false));
});

describe("openUrl inside the web view", () => {
  beforeEach(() => resetBridge(true));

  it("hands a web address to the system browser", async () => {
    await openUrl("https://example.org/docs");
    expect(bridge.openUrlWithSystem).toHaveBeenCalledWith("https://example.org/docs");
    expect(opened).not.toHaveBeenCalled();
  });

  it("falls back to a new window, without a way back to this page, when the opener fails", async () => {
    bridge.openUrlWithSystem.mockRejectedValue(new Error("no browser"));
    await openUrl("mailto:help@example.org");
    expect(opened).toHaveBeenCalledWith("mailto:help@example.org", "_blank", "noopener,noreferrer");
  });

  it.each(refused)("opens nothing for %j", async (address) => {
    bridge.openUrlWithSystem.mockRejectedValue(new Error("no browser"));
    await openUrl(address);
    expect(bridge.openUrlWithSystem).not.toHaveBeenCalled();
    expect(opened).not.toHaveBeenCalled();
  });
});

describe("openUrl in a plain browser", () => {
  beforeEach(() => resetBridge(false));

  it("opens a new browser window", async () => {
    await openUrl("https://example.org/");
    expect(opened).toHaveBeenCalledWith("https://example.org/", "_blank", "noopener,noreferrer");
  });

  it("never bypasses the scheme check on the fallback path", async () => {
    await openUrl("javascript:alert(1)");
    expect(opened).not.toHaveBeenCalled();
  });
});

describe("openPath", () => {
  it("asks the shell inside the web view", async () => {
    resetBridge(true);
    await openPath("/home/me/.tesselyn");
    expect(bridge.openPathWithSystem).toHaveBeenCalledWith("/home/me/.tesselyn");
  });

  it("does nothing in a plain browser", async () => {
    resetBridge(false);
    await expect(openPath("/home/me/.tesselyn")).resolves.toBeUndefined();
    expect(bridge.openPathWithSystem).not.toHaveBeenCalled();
  });
});
