// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useModelsStandin } from "@/test/models/modelsTesting";
import { DownloadedModelsPanel, modalitiesInOrder } from "./DownloadedModelsPanel";
import { thisDeviceMachine } from "./SetupMachine";

vi.mock("@/core/store", async () => (await import("@/test/models/swappableStore")).storeModule);

const standin = useModelsStandin();

async function loaded() {
  const store = standin.store();
  await act(async () => {
    await store.getState().refreshModels();
  });
  return store;
}

describe("this device's downloads and disk", () => {
  it("orders modalities as everywhere, unknown ones last by name", () => {
    expect(modalitiesInOrder(["zeta", "voice", "chat", "alpha", "chat"])).toEqual(["chat", "voice", "alpha", "zeta"]);
  });

  it("lists jobs, loose downloads and files by modality; Serve hands over the file", async () => {
    const here = standin.device(standin.here());
    here.downloads.models.push({ modality: "chat", fileName: "extra.gguf", state: "queued", totalBytes: 0, receivedBytes: 0, failureReason: "" });
    await loaded();
    const onServe = vi.fn();
    render(<DownloadedModelsPanel onServe={onServe} />);
    expect(screen.getByTestId("download-job").textContent).toBe("ImagesFLUX.1 schnell3.0 GB of 12.0 GBCancel");
    expect(screen.getByText("extra.gguf").parentElement!.textContent).toBe("Chatextra.gguffor servingwaiting");
    expect(screen.queryByRole("button", { name: "Clear finished" })).toBeNull();
    expect(screen.getByTestId("model-group").textContent).toBe("Kokoro2 filesincomplete330 MBRemove");
    expect(screen.getByTestId("loose-file").textContent).toBe("qwen3-8b-q4_k_m.ggufnot in the catalog5.2 GBServeRemove");
    fireEvent.click(screen.getByRole("button", { name: "Serve" }));
    expect(onServe).toHaveBeenCalledWith("chat", "qwen3-8b-q4_k_m.gguf");
  });

  it("cancels a job, offers to resume it and clears finished ones", async () => {
    await loaded();
    render(<DownloadedModelsPanel onServe={() => undefined} />);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await screen.findByRole("button", { name: "Resume" });
    expect(screen.getByTestId("download-job").textContent).toBe("ImagesFLUX.1 schnellcanceledResume");
    fireEvent.click(screen.getByRole("button", { name: "Clear finished" }));
    await waitFor(() => expect(screen.queryByTestId("download-job")).toBeNull());
    expect(standin.requests()).toContain("POST /api/downloads/dismiss");
    expect(standin.daemon.log.find((r) => r.path === "/api/downloads/dismiss")!.body).toBe('{"modality":""}');
  });

  it("removes a group and shows a failed removal under everything", async () => {
    await loaded();
    render(<DownloadedModelsPanel onServe={() => undefined} />);
    standin.daemon.script({ method: "DELETE", path: /^\/api\/models\/chat\//, reply: { status: 500, body: "disk busy" } });
    // Chat comes first: its loose file, then the voice group.
    fireEvent.click(screen.getAllByRole("button", { name: "Remove" })[0]!);
    await screen.findByText("agent answered 500 on /api/models/chat/qwen3-8b-q4_k_m.gguf: disk busy");
    fireEvent.click(screen.getAllByRole("button", { name: "Remove" })[1]!);
    await waitFor(() => expect(screen.queryByTestId("model-group")).toBeNull());
    expect(screen.queryByText(/disk busy/)).toBeNull();
  });

  it("gives the same machine until one of its members changes", async () => {
    const store = await loaded();
    const first = thisDeviceMachine(store.getState());
    store.setState({ catalogRefreshing: true });
    expect(thisDeviceMachine(store.getState())).toBe(first);
    store.setState({ chosenSetupModels: { chat: "x" } });
    const next = thisDeviceMachine(store.getState());
    expect(next).not.toBe(first);
    expect(next.chosenSetupModels).toEqual({ chat: "x" });
    expect(next.inventory.groups).toBe(store.getState().installedGroups);
  });
});
