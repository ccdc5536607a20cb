import { describe, expect, it } from "vitest";
import { runDecoderCases } from "./caseTable";
import { decodeDownloads, decodeModelGroup, isJobFinished, decodeDownloadJob } from "./downloads";
import {
  decodeDisplacedModel,
  decodeGraphicsReport,
  decodeHardwareProfile,
  decodeRunnerStatus,
  decodeSetupAnswer,
  decodeStartPlan,
} from "./setup";
import { decodeGpuSample, decodeTelemetry } from "./telemetry";

const progressDefaults = { phase: "", enginePercent: 0, modelFileName: "", failureReason: "", downloadOnly: false };
const emptyModality = { engineOffer: null, setup: progressDefaults, runner: null };

describe("set-up, hardware, telemetry, runner and download records", () => {
  runDecoderCases([
    {
      name: "a set-up answer without its modalities gives empty ones, and none for video",
      decode: decodeSetupAnswer,
      input: { suggestedHostname: "atlas", chat: { setup: { phase: "ready", enginePercent: 100 } }, video: { setup: { phase: "ready" } } },
      expected: {
        suggestedHostname: "atlas",
        starterModel: "",
        chat: { engineOffer: null, runner: null, setup: { ...progressDefaults, phase: "ready", enginePercent: 100 } },
        voice: emptyModality,
        threeDimensional: emptyModality,
      },
      absent: ["video"],
    },
    {
      name: "a hardware profile without role or graphics",
      decode: decodeHardwareProfile,
      input: { gpuName: "RTX 4070", gpuMemoryGigabytes: "12", systemMemoryGigabytes: Number.NaN, chatOptions: [{ name: "Qwen", ggufGigabytes: 5 }, null] },
      expected: {
        gpuName: "RTX 4070",
        suggestedRole: "both",
        graphics: null,
        gpuMemoryGigabytes: 0,
        systemMemoryGigabytes: 0,
        chatOptions: [
          { name: "Qwen", ggufGigabytes: 5, recommended: false, installed: false, describedBy: "" },
        ],
        videoOptions: [],
      },
    },
    {
      name: "a graphics report without a verdict on the driver",
      decode: decodeGraphicsReport,
      input: { detectedVendor: "amd", selectedBackends: { chat: "rocm", image: 3 }, remediation: { tier: "update", requiresRestart: 1 } },
      expected: {
        detectedVendor: "amd",
        driverSatisfiesMinimum: true,
        vulkanLoaderPresent: false,
        selectedBackends: { chat: "rocm" },
        nativeBackends: {},
        remediation: { tier: "update", summary: "", requiresElevation: false, requiresRestart: false, downloadUrl: "", packageManagerCommand: "", vendorInstallerUrl: "" },
      },
    },
    { name: "a driver that fails the minimum", decode: decodeGraphicsReport, input: { driverSatisfiesMinimum: false }, expected: { driverSatisfiesMinimum: false, remediation: null } },
    {
      name: "a runner status with an empty last use and no in-flight count",
      decode: decodeRunnerStatus,
      input: { name: "chat", state: "healthy", port: 41001, lastUsedAt: "", restarts: Number.POSITIVE_INFINITY },
      expected: { name: "chat", state: "healthy", port: 41001, restarts: 0, failureReason: "", lastUsedAt: null, inFlight: null },
      whole: true,
    },
    { name: "a runner status with a mistyped last use", decode: decodeRunnerStatus, input: { lastUsedAt: 17, inFlight: 2 }, expected: { lastUsedAt: null, inFlight: 2 } },
    {
      name: "a GPU sample without selection or optional readings",
      decode: decodeGpuSample,
      input: { index: 1, name: "A4000", temperatureCelsius: "61", powerDrawWatts: null, fanSpeedPercent: 40 },
      expected: { index: 1, name: "A4000", utilizationPercent: 0, memoryUsedGigabytes: 0, memoryTotalGigabytes: 0, powerDrawWatts: null, powerLimitWatts: null, fanSpeedPercent: 40, temperatureCelsius: null, selected: true },
      whole: true,
    },
    {
      name: "telemetry with a history and a system sample",
      decode: decodeTelemetry,
      input: {
        gpus: [{ selected: false }],
        selectedGpuIndices: [0, "1", 2],
        system: { cpuCores: 16 },
        history: [{ atUnixMilliseconds: 5, cpuPercent: 3, gpuPercent: null, vramPercent: 7 }],
        usage: [{ day: "2025-04-30", requests: 3, tokens: "many" }],
      },
      expected: {
        gpus: [{ selected: false, index: 0 }],
        selectedGpuIndices: [0, 2],
        system: { cpuUtilizationPercent: 0, cpuCores: 16, memoryUsedBytes: 0, memoryTotalBytes: 0 },
        history: [{ atUnixMilliseconds: 5, cpuPercent: 3, memoryPercent: 0, gpuPercent: null, vramPercent: 7 }],
        usage: [{ day: "2025-04-30", requests: 3, tokens: 0 }],
      },
    },
    { name: "telemetry without a system sample", decode: decodeTelemetry, input: { system: null }, expected: { system: null, gpus: [], history: [] } },
    {
      name: "downloads decode every set-up key, a modality unknown here too",
      decode: decodeDownloads,
      input: { setups: { chat: { phase: "engine" }, hologram: { phase: "model", enginePercent: 40 }, broken: "x" }, downloadJobs: "none" },
      expected: {
        setups: {
          chat: { ...progressDefaults, phase: "engine" },
          hologram: { ...progressDefaults, phase: "model", enginePercent: 40 },
          broken: progressDefaults,
        },
        downloadJobs: [],
        models: [],
      },
      whole: true,
    },
    {
      name: "a model group without completeness is complete",
      decode: decodeModelGroup,
      input: { identifier: "kokoro", fileNames: ["a", 1], sizeBytes: -1 },
      expected: { identifier: "kokoro", fileNames: ["a"], sizeBytes: -1, complete: true, modality: "", name: "" },
      whole: true,
    },
    { name: "a model group that lacks files", decode: decodeModelGroup, input: { complete: false }, expected: { complete: false } },
    {
      name: "a displaced model with capitalised keys only",
      decode: decodeDisplacedModel,
      input: { Name: "qwen3:8b", Gigabytes: 5.2, Modality: "chat" },
      expected: { modality: "chat", name: "qwen3:8b", gigabytes: 5.2 },
      whole: true,
    },
    {
      name: "a displaced model prefers the lower-case key and falls back from null",
      decode: decodeDisplacedModel,
      input: { name: "lower", Name: "upper", gigabytes: null, Gigabytes: 3 },
      expected: { modality: "", name: "lower", gigabytes: 3 },
      whole: true,
    },
    {
      name: "a start plan with lists of displaced models",
      decode: decodeStartPlan,
      input: { fits: "yes", displaces: [{ Name: "a" }], stopFirst: {}, estimatedMinutes: 4, summary: "fits" },
      expected: { fits: false, displaces: [{ modality: "", name: "a", gigabytes: 0 }], stopFirst: [], estimatedMinutes: 4, summary: "fits", refusal: "" },
    },
  ]);

  it.each([
    ["engine", false],
    ["files", false],
    ["", false],
    ["completed", true],
    ["failed", true],
    ["canceled", true],
    ["cancelled", false],
  ])("a download job in phase %j is finished: %s", (phase, finished) => {
    expect(isJobFinished(decodeDownloadJob({ phase }))).toBe(finished);
  });
});
