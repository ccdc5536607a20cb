// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Capability } from "@/core/records/status";
import { useModelsStandin } from "@/test/models/modelsTesting";
import { ModelBar } from "./ModelBar";
import { ModelPicker, startLine } from "./ModelPicker";
import { pillBackground } from "../ui/pill";

vi.mock("@/core/store", async () => (await import("@/test/models/swappableStore")).storeModule);

const standin = useModelsStandin();
const capability = (identifier: string): Capability =>
  standin.daemon.state.fixtures.capabilities.find((c) => c.identifier === identifier)!;
const trigger = () => document.querySelector<HTMLButtonElement>("[aria-haspopup=menu]")!;
const menuItems = () => screen.queryAllByRole("menuitem").map((item) => item.textContent);

function planReply(path: string, body: unknown) {
  standin.daemon.script({ method: "POST", path, reply: { status: 200, body: JSON.stringify(body), contentType: "application/json" } });
}

describe("pills and start lines", () => {
  it.each([
    ["#60A5FA", "rgba(96, 165, 250, 0.14)"],
    ["#a78bfa", "rgba(167, 139, 250, 0.14)"],
  ])("%s is drawn over %s", (colour, background) => {
    expect(pillBackground(colour)).toBe(background);
  });

  it.each([
    [{ startSeconds: 3, provenance: "" }, "on disk · starts in about 3 s"],
    [{ startSeconds: 0, provenance: "file" }, "on disk · a start away · described by its own file header · no download, no quality rating"],
    [{ startSeconds: 0, provenance: "other" }, "on disk · a start away"],
  ])("a startable model %j reads %j", (fields, line) => {
    expect(startLine({ ...capability("kokoro"), ...fields })).toBe(line);
  });
});

describe("the model picker", () => {
  const show = (props: Partial<Parameters<typeof ModelPicker>[0]>) => {
    const handlers = { onOpen: vi.fn(), onSelect: vi.fn(), onStart: vi.fn() };
    render(<ModelPicker selected={null} available={[]} startable={[]} emptyLabel="No chat model" {...handlers} {...props} />);
    return handlers;
  };

  it("with nothing to offer shows the empty label and does not open, but still asks for fresh lists", () => {
    const { onOpen } = show({ startable: [{ ...capability("flux-schnell") }] });
    expect(trigger().textContent).toBe("No chat model▾");
    fireEvent.click(trigger());
    expect(onOpen).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(trigger().getAttribute("aria-expanded")).toBe("false");
  });

  it("lists serving models, then the installed ones that can start, and closes on a choice or Escape", () => {
    const gemma = capability("gemma3:27b");
    const kokoro = capability("kokoro");
    const { onSelect, onStart } = show({ available: [gemma], startable: [kokoro, capability("flux-schnell")] });
    expect(trigger().textContent).toBe("Choose a model▾");
    fireEvent.click(trigger());
    expect(menuItems()).toEqual(["studioChatgemma3:27b", "standinKokoroon disk · starts in about 3 s"]);
    expect(screen.getByText("On your devices, not serving — start one")).toBeTruthy();
    fireEvent.click(screen.getAllByRole("menuitem")[1]!);
    expect(onStart).toHaveBeenCalledWith(kokoro);
    expect(screen.queryByRole("menu")).toBeNull();

    fireEvent.click(trigger());
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(trigger());
    fireEvent.click(trigger());
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
    fireEvent.click(trigger());
    fireEvent.click(screen.getAllByRole("menuitem")[0]!);
    expect(onSelect).toHaveBeenCalledWith(gemma);
  });

  it("offers only startable models under their own heading when nothing serves", () => {
    show({ startable: [capability("kokoro")] });
    expect(trigger().textContent).toBe("Choose a model to start▾");
    fireEvent.click(trigger());
    expect(screen.getByText("Nothing serving — start one")).toBeTruthy();
  });
});

describe("the model bar", () => {
  it("starts a model from the picker through the confirm card until it serves and is selected", async () => {
    const store = standin.store();
    const here = standin.here();
    render(<ModelBar selected={null} available={[]} emptyLabel="No voice" slot="voice" modality="voice" />);
    await waitFor(() => expect(trigger()?.textContent).toBe("Choose a model to start▾"));
    fireEvent.click(trigger());
    fireEvent.click(await screen.findByRole("menuitem"));
    await screen.findByText(`Start Kokoro on ${here}?`);
    expect(screen.getByText("This downloads 0.3 GB, takes about 1 min, stops qwen3:8b (Chat).")).toBeTruthy();

    // The device is known busy from here on, however the start's reading and the watch interleave.
    const downloads = structuredClone(standin.device(here).downloads);
    downloads.setups.voice = { phase: "engine", enginePercent: 0, modelFileName: "", failureReason: "", downloadOnly: false };
    store.setState({ downloads });
    fireEvent.click(screen.getByRole("button", { name: "Start" }));
    await waitFor(() => expect(screen.getByTestId("start-flow").textContent).toBe(`Kokoro on ${here} — downloading the engine — 0%Hide`));
    expect(standin.requests()).toContain("POST /api/setup/voice");

    // The device finishes: the voice now serves there.
    const kokoro = capability("kokoro");
    kokoro.state = "serving";
    standin.device(here).downloads.setups.voice = { phase: "ready", enginePercent: 100, modelFileName: "kokoro-v1.onnx", failureReason: "", downloadOnly: false };
    await waitFor(() => expect(screen.queryByTestId("start-flow")).toBeNull());
    expect(store.getState().voice.selected).toMatchObject({ node: here, identifier: "kokoro" });
  });

  it("a refused plan offers to stop what runs, plans again after the stop, and stops the selection", async () => {
    const store = standin.store();
    const here = standin.here();
    const target = { ...capability("kokoro"), modality: "video", identifier: "wan-5b", displayName: "Wan 2.2 5B" };
    planReply("/api/setup/video/plan", {
      fits: false,
      refusal: "needs 10 GB more",
      stopFirst: [{ Modality: "chat", Name: "Qwen3 8B", Gigabytes: 5.24 }, { modality: "image", name: "FLUX", gigabytes: 12 }],
    });
    const selected = capability("qwen3:8b");
    render(<ModelBar selected={selected} available={[selected]} emptyLabel="" slot="video" modality="video" />);
    await act(() => store.getState().planStart(target));
    await screen.findByText("It will not fit yet");
    expect(screen.getByText("needs 10 GB more")).toBeTruthy();
    expect(screen.getByText(`Running on ${here}`)).toBeTruthy();
    expect(screen.getByText("Chat · 5.2 GB")).toBeTruthy();

    standin.daemon.script({ method: "POST", path: "/api/runners/chat/stop", times: 1, reply: { delayMs: 60 } });
    const stops = () => screen.getAllByRole("button", { name: /^Stop(ping…)?$/ }) as HTMLButtonElement[];
    fireEvent.click(stops()[0]!);
    expect(stops().map((b) => [b.textContent, b.disabled])).toEqual([
      ["Stopping…", true],
      ["Stop", true],
    ]);
    await waitFor(() => expect(standin.requests().filter((r) => r === "POST /api/setup/video/plan")).toHaveLength(2));
    await waitFor(() => expect(stops().every((b) => !b.disabled)).toBe(true));

    // The serving model's own stop button reads the runner's idle text and reports a failure.
    standin.daemon.script({ method: "POST", path: "/api/runners/video/stop", times: 1, reply: { status: 500, body: '{"error":"runner is busy"}', contentType: "application/json" } });
    fireEvent.click(screen.getByRole("button", { name: "Stop serving" }));
    expect(screen.getByRole("button", { name: "Stopping…" })).toBeTruthy();
    await waitFor(() => expect(document.body.textContent).toContain("runner is busy"));
    expect(screen.getByRole("button", { name: "Stop serving" })).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Never mind" }));
    expect(screen.queryByTestId("start-flow")).toBeNull();
  });

  it("a plan the device cannot answer fails with its words, and Dismiss clears it", async () => {
    const store = standin.store();
    standin.daemon.script({ method: "POST", path: "/api/setup/voice/plan", reply: { status: 200, body: "not json", contentType: "text/plain" } });
    render(<ModelBar selected={null} available={[]} emptyLabel="" slot="voice" modality="voice" />);
    await act(() => store.getState().planStart(capability("kokoro")));
    await screen.findByText("The start failed");
    expect(screen.getByText(/JSON/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByTestId("start-flow")).toBeNull();
  });
});
