// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { decodeDownloads, decodeInstalledModels } from "@/core/records/downloads";
import { decodeSetupAnswer, type SetupAnswer } from "@/core/records/setup";
import { initialDevices } from "@/test/daemon/fixtures/devices";
import { LlmModalitySetupCard } from "./LlmModalitySetupCard";
import { ModalitySetupSection } from "./ModalitySetupSection";
import type { SetupMachine } from "./SetupMachine";

afterEach(cleanup);

const fixture = () => structuredClone(initialDevices("desk").get("desk")!);

function machine(fields: Partial<SetupMachine> = {}): SetupMachine {
  const device = fixture();
  return {
    setup: device.setup,
    downloads: decodeDownloads({}),
    runners: [],
    inventory: decodeInstalledModels({}),
    chosenSetupModels: {},
    beginModalitySetup: vi.fn(async () => undefined),
    downloadModel: vi.fn(async () => undefined),
    cancelDownload: vi.fn(async () => undefined),
    dismissDownloads: vi.fn(async () => undefined),
    stopServing: vi.fn(async () => undefined),
    dismissSetup: vi.fn(async () => undefined),
    watchModalitySetup: vi.fn(async () => undefined),
    ...fields,
  };
}

const withHardware = (change: (answer: SetupAnswer) => void): SetupAnswer => {
  const answer = fixture().setup;
  change(answer);
  return answer;
};
const mainButton = () => screen.getAllByRole("button").at(-1) as HTMLButtonElement;
const radios = () => screen.getAllByRole("radio").map((r) => [r.textContent, r.getAttribute("aria-checked")]);

describe("a media modality's set-up", () => {
  it("shows nothing without a set-up answer", () => {
    const { container } = render(<ModalitySetupSection machine={machine({ setup: null })} modality="image" resultUnit="/image" />);
    expect(container.textContent).toBe("");
  });

  it("lists the catalog, defaults to the recommended model and adds the engine only while nothing serves", () => {
    const m = machine();
    const view = render(<ModalitySetupSection machine={m} modality="image" resultUnit="/image" />);
    expect(screen.getByText("sd-server 1.2 · CUDA build")).toBeTruthy();
    expect(radios()).toEqual([["FLUX.1 schnellrecommended~6 s/image · 12.0 GB", "true"]]);
    expect(mainButton().textContent).toBe("Download FLUX.1 schnell (12.0 GB)");
    fireEvent.click(mainButton());
    expect(m.downloadModel).toHaveBeenCalledWith("image", "flux-schnell", expect.any(Function));

    const serving = machine({ runners: [{ ...fixture().runners[0]!, modality: "image" }] });
    serving.setup!.image.engineOffer!.sizeBytes = 900_000_000;
    view.rerender(<ModalitySetupSection machine={serving} modality="image" resultUnit="/image" />);
    expect(mainButton().textContent).toBe("Download FLUX.1 schnell (12.0 GB)");
    serving.runners = [];
    view.rerender(<ModalitySetupSection machine={{ ...serving }} modality="image" resultUnit="/image" />);
    expect(mainButton().textContent).toBe("Download FLUX.1 schnell (12.9 GB)");
  });

  it("takes video's engine from the image set-up and marks models it cannot offer as coming soon", () => {
    const setup = withHardware((answer) => {
      answer.hardware.videoOptions.push({ ...answer.hardware.videoOptions[0]!, name: "Wan 14B", identifier: "wan-14b", downloadable: false });
    });
    render(<ModalitySetupSection machine={machine({ setup })} modality="video" resultUnit="/clip" />);
    expect(screen.getByText("sd-server 1.2 · CUDA build")).toBeTruthy();
    expect(radios()).toEqual([
      ["Wan 2.2 5B~4 min/clip · 10.0 GB", "true"],
      ["Wan 14B~4 min/clipcoming soon", "false"],
    ]);
  });

  it.each([
    ["the engine's note", (a: SetupAnswer) => void (a.voice.engineOffer = { ...a.image.engineOffer!, unavailableNote: "no engine for ARM yet" }), "no engine for ARM yet"],
    ["the assessment's note", (a: SetupAnswer) => void a.hardware.assessments.push({ modality: "voice", grade: "grey", note: "too little memory" }), "too little memory"],
    ["the default", () => undefined, "no downloadable model for this machine yet"],
  ])("with nothing downloadable it shows %s", (_name, change, text) => {
    const setup = withHardware(change);
    render(<ModalitySetupSection machine={machine({ setup })} modality="voice" resultUnit="/sentence" />);
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.queryByRole("radio")).toBeNull();
  });

  it("follows a job: waiting for a slot, Cancel reports its failure, and the watch runs while busy", () => {
    const cancel = vi.fn(async (_m: string, _model: string, onError?: (e: string) => void) => onError?.("could not cancel the download"));
    const m = machine({
      cancelDownload: cancel,
      downloads: decodeDownloads({
        downloadJobs: [{ modality: "image", model: "flux-schnell", displayName: "FLUX.1 schnell", phase: "files", fileNames: ["f"] }],
        models: [{ modality: "image", fileName: "f", state: "queued", totalBytes: 12e9 }],
      }),
    });
    render(<ModalitySetupSection machine={m} modality="image" resultUnit="/image" />);
    expect(screen.getByText("downloading FLUX.1 schnell — waiting for a download slot")).toBeTruthy();
    expect(mainButton().textContent).toBe("Downloading FLUX.1 schnell…");
    expect(mainButton().disabled).toBe(true);
    expect(m.watchModalitySetup).toHaveBeenCalledWith("image");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(cancel).toHaveBeenCalledWith("image", "flux-schnell", expect.any(Function));
    expect(screen.getByText("could not cancel the download")).toBeTruthy();
  });

  it("while a set-up downloads its model it shows the amount of the downloads outside any job", () => {
    const m = machine({
      downloads: decodeDownloads({
        setups: { image: { phase: "model", modelFileName: "flux.safetensors" } },
        models: [
          { modality: "image", fileName: "flux.safetensors", state: "downloading", receivedBytes: 1e9, totalBytes: 4e9 },
          { modality: "chat", fileName: "other.gguf", state: "downloading", receivedBytes: 5e9, totalBytes: 9e9 },
        ],
      }),
    });
    render(<ModalitySetupSection machine={m} modality="image" resultUnit="/image" />);
    expect(screen.getByText("downloading flux.safetensors — 1.0 GB of 4.0 GB")).toBeTruthy();
    expect(screen.queryByRole("radio")).toBeNull();
  });

  it("offers a failed download-only set-up again as a download of the model last asked for", () => {
    const m = machine({
      chosenSetupModels: { image: "flux-dev" },
      downloads: decodeDownloads({ setups: { image: { phase: "failed", downloadOnly: true } } }),
    });
    render(<ModalitySetupSection machine={m} modality="image" resultUnit="/image" />);
    expect(screen.getByText("setup failed")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(m.downloadModel).toHaveBeenCalledWith("image", "flux-dev");
    expect(m.beginModalitySetup).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(m.dismissSetup).toHaveBeenCalledWith("image");
  });
});

describe("chat and code completion set-up", () => {
  it("serves, switches and reports a refused start under the main button", () => {
    const begin = vi.fn(async (_m: string, _model?: string, onError?: (e: string) => void) =>
      onError?.('agent answered 409 on /api/setup/chat: {"error":"another set-up runs"}'),
    );
    const device = fixture();
    const m = machine({ runners: device.runners, beginModalitySetup: begin });
    render(<LlmModalitySetupCard machine={m} />);
    expect(screen.getByText(/^healthy — serving qwen3-8b-q4_k_m.gguf · in use now \(1 in flight\)$/)).toBeTruthy();
    expect(radios().map(([, checked]) => checked)).toEqual(["true", "false"]);
    expect(mainButton().textContent).toBe("Switch to Qwen3 8B");
    fireEvent.click(mainButton());
    expect(begin).toHaveBeenCalledWith("chat", "qwen3:8b", expect.any(Function));
    expect(screen.getByText("another set-up runs")).toBeTruthy();

    fireEvent.click(screen.getAllByRole("radio")[1]!);
    expect(mainButton().textContent).toBe("Download Gemma 3 27B (17.0 GB)");
  });

  it("offers loose servable files by name and starts them by file name", () => {
    const setup = withHardware((answer) => {
      answer.hardware.chatOptions = [];
    });
    const m = machine({
      setup,
      inventory: decodeInstalledModels({
        ungrouped: [
          { modality: "chat", fileName: "zeta.gguf", sizeBytes: 2e9, servable: true },
          { modality: "chat", fileName: "alpha.q4.gguf", sizeBytes: 1e9, servable: true },
          { modality: "chat", fileName: "broken.bin", servable: false },
          { modality: "coding", fileName: "coder.gguf", servable: true },
        ],
      }),
    });
    render(<LlmModalitySetupCard machine={m} modality="chat" />);
    expect(screen.getByText(/^On this disk, described by nothing/)).toBeTruthy();
    expect(radios()).toEqual([
      ["alpha.q41.0 GB", "true"],
      ["zeta2.0 GB", "false"],
    ]);
    expect(mainButton().textContent).toBe("Start serving alpha.q4");
    fireEvent.click(mainButton());
    expect(m.beginModalitySetup).toHaveBeenCalledWith("chat", "alpha.q4.gguf", expect.any(Function));
  });

  it("with neither options nor loose files shows why, and a set-up in progress shows only its line", () => {
    const empty = withHardware((answer) => void (answer.hardware.codingOptions = []));
    const view = render(<LlmModalitySetupCard machine={machine({ setup: empty })} modality="coding" />);
    expect(screen.getByText("no downloadable model for this machine yet")).toBeTruthy();
    view.rerender(
      <LlmModalitySetupCard machine={machine({ downloads: decodeDownloads({ setups: { coding: { phase: "engine" } } }) })} modality="coding" />,
    );
    expect(screen.getByText("downloading the engine — 0%")).toBeTruthy();
    expect(screen.queryByRole("radio")).toBeNull();
  });

  it("shows the graphics remediation when the engine fell back for want of a runtime", () => {
    const setup = decodeSetupAnswer({
      ...JSON.parse(JSON.stringify(fixture().setup)),
      chat: { engineOffer: { engine: "llamacpp", version: "b1", backend: "vulkan", nativeBackend: "cuda", fallbackReason: "runtime" } },
    });
    setup.hardware.graphics!.remediation = {
      tier: "driver",
      summary: "Install the CUDA runtime",
      requiresElevation: false,
      requiresRestart: true,
      downloadUrl: "https://example.test/cuda",
      packageManagerCommand: "",
      vendorInstallerUrl: "",
    };
    render(<LlmModalitySetupCard machine={machine({ setup })} />);
    expect(document.body.textContent).toContain("llama.cpp b1 · Vulkan build · CUDA would be faster on this machine");
    expect(screen.getByText("Install the CUDA runtime")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Open the installer page" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Copy" })).toBeNull();
    expect(screen.getByText("a restart may be needed once this is installed")).toBeTruthy();
  });
});
