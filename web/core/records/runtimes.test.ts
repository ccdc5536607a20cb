import { describe } from "vitest";
import { runDecoderCases } from "./caseTable";
import { decodeOptionalInstallJob, decodeOptionalInstallPlan } from "./install";
import { decodeModelPull, decodeProvider, decodeProviderDialect, decodeProviderSetting, decodeRuntimeModelRow } from "./runtimes";

describe("runtime records", () => {
  runDecoderCases([
    {
      name: "a cloud runtime with its lifecycle and a set key",
      decode: decodeProvider,
      input: {
        name: "openrouter",
        displayName: "OpenRouter",
        class: "cloud",
        standing: "pushed",
        lifecycle: { canStart: true, canPull: "yes", startMode: "service", startNeedsModel: true },
        settings: [{ key: "apiKey", type: "secret", value: { set: true } }],
        installPlan: { manager: "uv", steps: [{ display: "Python", found: true }], available: true },
        install: null,
      },
      expected: {
        name: "openrouter",
        displayName: "OpenRouter",
        runtimeClass: "cloud",
        standing: "pushed",
        canStart: true,
        canPull: false,
        canStop: false,
        startMode: "service",
        startNeedsModel: true,
        apiKeySet: true,
        settings: [{ key: "apiKey", value: null, set: true }],
        installPlan: { manager: "uv", steps: [{ display: "Python", found: true }], command: "", available: true, vendorUrl: "", refusal: "" },
        install: null,
      },
      absent: ["class", "lifecycle"],
    },
    {
      name: "a runtime without fields",
      decode: decodeProvider,
      input: { name: "ollama", displayName: "", enabled: "no" },
      expected: {
        name: "ollama",
        displayName: "ollama",
        standing: "supported",
        runtimeClass: "inference",
        enabled: true,
        apiKeySet: false,
        models: [],
        dialects: [],
        supervised: null,
        installPlan: null,
        install: null,
        uiPort: 0,
      },
    },
    {
      name: "a runtime with an unknown class and standing",
      decode: decodeProvider,
      input: { class: "quantum", standing: "beta", enabled: false, uiPort: Number.NaN, supervised: { model: "m", state: 3 } },
      expected: { runtimeClass: "inference", standing: "supported", enabled: false, uiPort: 0, supervised: { model: "m", state: "", failureReason: "" } },
    },
    {
      name: "a key setting whose value is a text does not count as set",
      decode: decodeProvider,
      input: { settings: [{ key: "apiKey", value: "sk-1" }, { key: "other", value: { set: true } }] },
      expected: { apiKeySet: false },
    },
    {
      name: "a setting keeps texts and finite numbers as its value",
      decode: decodeProviderSetting,
      input: { key: "contextLength", default: "4096", required: true, value: 8192 },
      expected: { key: "contextLength", type: "", label: "", defaultValue: "4096", required: true, hint: "", value: 8192, set: false },
      whole: true,
    },
    { name: "a setting with an infinite value", decode: decodeProviderSetting, input: { value: Number.POSITIVE_INFINITY }, expected: { value: null, set: false } },
    { name: "a dialect without availability", decode: decodeProviderDialect, input: { name: "openai" }, expected: { name: "openai", pathPrefix: "", minimumVersion: "", available: null }, whole: true },
    { name: "a dialect that is unavailable", decode: decodeProviderDialect, input: { available: false }, expected: { available: false } },
    {
      name: "a runtime model row without state or kind",
      decode: decodeRuntimeModelRow,
      input: { name: "qwen3:8b", traits: ["tools", 1], remote: "true" },
      expected: { name: "qwen3:8b", state: "ready", kind: "chat", traits: ["tools"], remote: false, contextLength: 0, expiresAt: "" },
    },
    {
      name: "a model pull",
      decode: decodeModelPull,
      input: { model: "m", phase: "succeeded", percent: 100, canCancel: false, error: null },
      expected: { model: "m", phase: "succeeded", completedBytes: 0, totalBytes: 0, percent: 100, status: "", error: "", canCancel: false },
      whole: true,
    },
    {
      name: "an install job",
      decode: (value) => ({ job: decodeOptionalInstallJob(value) }),
      input: { phase: "running", step: 1, stepCount: "2", outputTail: "..." },
      expected: { job: { phase: "running", command: "", step: 1, stepCount: 0, outputTail: "...", failureReason: "" } },
      whole: true,
    },
    { name: "a null install plan stays null", decode: (value) => ({ plan: decodeOptionalInstallPlan(value) }), input: null, expected: { plan: null }, whole: true },
  ]);
});
