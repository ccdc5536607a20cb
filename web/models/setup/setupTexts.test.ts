import { describe, expect, it } from "vitest";
import { decodeDownloadJob, decodeDownloads, decodeFileDownload, type FileDownload } from "@/core/records/downloads";
import {
  downloadSizeBytes,
  jobLine,
  jobRowStatus,
  looseDownloads,
  looseFileStem,
  mainButtonLabel,
  progressText,
  removalName,
} from "./setupTexts";

const job = (fields: Record<string, unknown>) =>
  decodeDownloadJob({ modality: "image", model: "flux", displayName: "FLUX", fileNames: ["a", "b"], ...fields });
const file = (fileName: string, state: string, receivedBytes = 0, totalBytes = 0): FileDownload =>
  decodeFileDownload({ modality: "image", fileName, state, receivedBytes, totalBytes });

describe("download lines", () => {
  it.each([
    [{ phase: "engine", enginePercent: 40 }, [], "amber", "downloading FLUX — engine — 40%", "engine — 40%"],
    [{ phase: "files" }, [file("a", "queued"), file("b", "queued")], "amber", "downloading FLUX — waiting for a download slot", "waiting"],
    [{ phase: "files" }, [file("a", "downloading", 2e9, 4e9), file("b", "queued", 0, 1e9)], "amber", "downloading FLUX — 2.0 GB of 5.0 GB", "2.0 GB of 5.0 GB"],
    [{ phase: "files" }, [file("a", "downloading", 3e6)], "amber", "downloading FLUX — 3 MB", "3 MB"],
    [{ phase: "failed", failureReason: "disk full" }, [], "red", "FLUX: disk full", "disk full"],
    [{ phase: "failed" }, [], "red", "FLUX: download failed", "failed"],
    [{ phase: "canceled" }, [], "grey", "FLUX — canceled (resumes if downloaded again)", "canceled"],
    [{ phase: "completed" }, [], "online", "FLUX downloaded — ready to serve", "downloaded"],
    [{ phase: "completed", displayName: "" }, [], "online", "flux downloaded — ready to serve", "downloaded"],
  ])("a job %j with files %j: %s %j, listed as %j", (fields, files, tone, text, status) => {
    expect(jobLine(job(fields), files)).toMatchObject({ tone, text });
    expect(jobRowStatus(job(fields), files)).toBe(status);
  });

  it("shows no line for a phase it does not know", () => {
    expect(jobLine(job({ phase: "" }), [])).toBeNull();
  });

  it("counts as loose only downloads under way that no unfinished job claims", () => {
    const downloads = decodeDownloads({
      downloadJobs: [
        { modality: "image", model: "flux", phase: "files", fileNames: ["a"] },
        { modality: "chat", model: "old", phase: "completed", fileNames: ["c"] },
      ],
      models: [
        { modality: "image", fileName: "a", state: "downloading" },
        { modality: "chat", fileName: "a", state: "queued" },
        { modality: "chat", fileName: "c", state: "downloading" },
        { modality: "chat", fileName: "d", state: "completed" },
      ],
    });
    expect(looseDownloads(downloads).map((f) => `${f.modality}/${f.fileName}`)).toEqual(["chat/a", "chat/c"]);
    expect(looseDownloads(downloads, "image")).toEqual([]);
    expect(looseDownloads(null)).toEqual([]);
  });
});

describe("the main button", () => {
  it.each([
    [null, false, "Choose a model"],
    [{ name: "FLUX", installed: false, downloading: true, sizeBytes: 0 }, false, "Downloading FLUX…"],
    [{ name: "FLUX", installed: true, downloading: false, sizeBytes: 0 }, false, "Start serving FLUX"],
    [{ name: "FLUX", installed: true, downloading: false, sizeBytes: 0 }, true, "Switch to FLUX"],
    [{ name: "FLUX", installed: false, downloading: false, sizeBytes: 12_042_000_000 }, true, "Download FLUX (12.0 GB)"],
    [{ name: "Tiny", installed: false, downloading: false, sizeBytes: 420_000_000 }, false, "Download Tiny (420 MB)"],
  ])("%j, serving %s, reads %j", (choice, serving, label) => {
    expect(mainButtonLabel(choice, serving)).toBe(label);
  });

  it.each([
    [42_000_000, false, 12, 12_042_000_000],
    [42_000_000, true, 12, 12_000_000_000],
    [null, false, 0.3, 300_000_000],
    [0, false, 5.25, 5_250_000_000],
  ])("engine %s, serving %s, model %s GB: %s bytes", (engine, serving, gigabytes, bytes) => {
    expect(downloadSizeBytes(engine, serving, gigabytes)).toBe(bytes);
  });
});

describe("progress and file names", () => {
  const progress = (phase: string, modelFileName = "") => ({ phase, enginePercent: 7, modelFileName, failureReason: "", downloadOnly: false });
  it.each([
    [progress("engine"), null, "downloading the engine — 7%"],
    [progress("model", "flux.safetensors"), "1.0 GB of 2.0 GB", "downloading flux.safetensors — 1.0 GB of 2.0 GB"],
    [progress("model"), null, "downloading the model…"],
    [progress("starting", "kokoro.onnx"), null, "starting kokoro.onnx…"],
  ])("%j with %j reads %j", (given, amount, text) => {
    expect(progressText(given, amount)).toBe(text);
  });

  it.each([
    ["qwen3-8b-q4_k_m.gguf", "qwen3-8b-q4_k_m"],
    ["model.v2.gguf", "model.v2"],
    [".hidden", ".hidden"],
    ["noextension", "noextension"],
    ["folder/inner.gguf", "folder/inner"],
  ])("the loose file %j is shown as %j", (name, stem) => {
    expect(looseFileStem(name)).toBe(stem);
  });

  it.each([
    ["model.gguf", "model.gguf"],
    ["big-model/part-1.safetensors", "big-model"],
  ])("removing %j sends %j", (name, sent) => {
    expect(removalName(name)).toBe(sent);
  });
});
