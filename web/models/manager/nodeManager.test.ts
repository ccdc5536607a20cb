import { describe, expect, it, vi } from "vitest";
import { noteChange } from "@/test/changes";
import { heldPauses, until } from "@/test/store/storeTesting";
import { useStandin } from "@/test/daemon/useStandin";
import { REMOTE_DEVICE } from "@/test/daemon/fixtures/devices";
import { createNodeManager } from "./nodeManager";

const harness = useStandin();
const node = `/api/nodes/${REMOTE_DEVICE}`;
const requests = () => harness.daemon.log.map((entry) => `${entry.method} ${entry.path}`);
const remote = () => harness.daemon.state.fixtures.devices.get(REMOTE_DEVICE)!;
const quick = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, Math.min(ms, 2)));

function manager(sleep = quick) {
  const onChange = vi.fn(noteChange);
  const onServingChanged = vi.fn(noteChange);
  return { manager: createNodeManager(REMOTE_DEVICE, onChange, onServingChanged, sleep), onChange, onServingChanged };
}

describe("the manager of another device", () => {
  it("reads the device's set-up, downloads, runners, disk and cards in that order", async () => {
    const { manager: m, onChange } = manager();
    await m.refresh();
    expect(requests()).toEqual([
      `GET ${node}/setup`,
      `GET ${node}/downloads`,
      `GET ${node}/runners`,
      `GET ${node}/models`,
      `GET ${node}/telemetry`,
    ]);
    expect(m.setup?.hardware.gpuName).toBe("NVIDIA GeForce RTX 4090");
    expect(m.runners.map((r) => r.modelIdentifier)).toEqual(["gemma3:27b"]);
    expect(m.inventory.groups.map((g) => g.identifier)).toEqual(["flux-schnell"]);
    expect(m.telemetry?.gpus).toHaveLength(2);
    expect(m.refreshing).toBe(false);
    expect(onChange).toHaveBeenCalled();
  });

  it("a failed read stops the refresh, keeps what it had, and only a good refresh clears it", async () => {
    const { manager: m } = manager();
    await m.refresh();
    harness.daemon.log.length = 0;
    harness.daemon.script({ path: `${node}/downloads`, reply: { status: 502, body: "studio is unreachable" } });
    await m.refresh();
    expect(requests()).toEqual([`GET ${node}/setup`, `GET ${node}/downloads`, `GET ${node}/telemetry`]);
    expect(m.lastError).toBe(`agent answered 502 on ${node}/downloads: studio is unreachable`);
    expect(m.runners).toHaveLength(1);

    // A user's action does not clear a refresh's error; its own failure replaces it.
    await m.dismissSetup("chat");
    expect(m.lastError).toContain("502");
    harness.daemon.clearScripts();
    await m.refresh();
    expect(m.lastError).toBeNull();

    harness.daemon.script({ method: "POST", path: `${node}/setup/chat/dismiss`, times: 1, reply: { status: 500, body: "" } });
    await m.dismissSetup("chat");
    expect(m.lastError).toBe(`agent answered 500 on ${node}/setup/chat/dismiss: `);
    expect(m.errorFromRefresh).toBe(false);
    await m.dismissDownloads("chat");
    expect(m.lastError).not.toBeNull();
    await m.dismissSetup("chat");
    expect(m.lastError).toBeNull();
  });

  it("drops the answers of an older refresh that a newer one overtook", async () => {
    const { manager: m } = manager();
    harness.daemon.script({ path: `${node}/setup`, times: 1, reply: { delayMs: 150 } });
    const older = m.refresh();
    await until(() => requests().length === 1, "the older refresh's first read");
    remote().setup = { ...remote().setup, suggestedHostname: "newer" };
    await m.refresh();
    expect(m.setup?.suggestedHostname).toBe("newer");
    remote().setup = { ...remote().setup, suggestedHostname: "stale" };
    await older;
    expect(m.setup?.suggestedHostname).toBe("newer");
    expect(m.refreshing).toBe(false);
  });

  it("a selection's answer is the device's cards; a refresh that asked earlier does not overwrite it", async () => {
    const { manager: m } = manager();
    harness.daemon.script({ path: `${node}/telemetry`, times: 1, reply: { delayMs: 120 } });
    const refreshing = m.refresh();
    await until(() => requests().includes(`GET ${node}/telemetry`), "the refresh's card reading");
    await m.setGpuSelection([1]);
    expect(m.telemetry?.selectedGpuIndices).toEqual([1]);
    remote().telemetry = { ...remote().telemetry, selectedGpuIndices: [0] };
    await refreshing;
    expect(m.telemetry?.selectedGpuIndices).toEqual([1]);

    const onError = vi.fn();
    harness.daemon.script({ path: `${node}/gpus/selection`, reply: { status: 404, body: "" } });
    await m.setGpuSelection([0], onError);
    expect(onError).toHaveBeenCalledWith(`agent answered 404 on ${node}/gpus/selection: `);
  });

  it("follows a set-up until it is ready, then reports that serving changed and refreshes", async () => {
    const pauses = heldPauses();
    const { manager: m, onServingChanged } = manager(pauses.sleep);
    await m.beginModalitySetup("image", "flux-schnell");
    expect(m.chosenSetupModels).toEqual({ image: "flux-schnell" });
    expect(remote().actions).toContain("setup image flux-schnell");
    void m.watchModalitySetup("image");
    expect(pauses.waiting).toBe(1);

    pauses.releaseOne();
    await until(() => pauses.waiting === 1 && m.downloads?.setups.image?.phase === "engine", "a busy reading");
    remote().downloads.setups.image = { ...remote().downloads.setups.image!, phase: "ready" };
    harness.daemon.log.length = 0;
    pauses.releaseOne();
    await until(() => onServingChanged.mock.calls.length === 1 && requests().includes(`GET ${node}/telemetry`), "the end of the watch");
    expect(requests().slice(0, 2)).toEqual([`GET ${node}/setup`, `GET ${node}/downloads`]);
  });

  it("goes on watching while the device does not answer", async () => {
    const pauses = heldPauses();
    const { manager: m, onServingChanged } = manager(pauses.sleep);
    remote().downloads.setups.voice = { phase: "model", enginePercent: 100, modelFileName: "v", failureReason: "", downloadOnly: false };
    harness.daemon.script({ path: `${node}/setup`, times: 1, reply: { status: 502, body: "gone" } });
    void m.watchModalitySetup("voice");
    pauses.releaseOne();
    await until(() => pauses.waiting === 1 && requests().length === 1, "the failed pass");
    delete remote().downloads.setups.voice;
    pauses.releaseOne();
    await until(() => requests().includes(`GET ${node}/telemetry`), "the closing refresh");
    expect(onServingChanged).not.toHaveBeenCalled();
  });

  it("removal from the account reports its outcome and always says serving changed", async () => {
    const { manager: m, onServingChanged } = manager();
    harness.daemon.script({ path: `${node}/reset`, times: 1, reply: { status: 500, body: "" } });
    const done = vi.fn();
    await m.removeFromAccount(done);
    expect(done).toHaveBeenCalledWith(`agent answered 500 on ${node}/reset: `);
    await m.removeFromAccount(done);
    expect(done).toHaveBeenLastCalledWith(null);
    expect(harness.daemon.log.at(-1)!.body).toBe('{"scope":"disconnect"}');
    expect(onServingChanged).toHaveBeenCalledTimes(2);
  });
});
