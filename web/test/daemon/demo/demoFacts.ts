// What the demo shows beyond the tests' fixtures, in one place: the fixtures' moments moved so
// that their latest is now, a model of every studio kind serving, a chat answer long and slow
// enough to be seen arriving, the requests the devices answered on their latest days, the relay
// banner naming a device that is online, and no tool server waiting for a runtime that runs.
import { decodeStatusAnswer } from "@/core/records/status";
import {
  CAPABILITY_KIND_IMAGE_GENERATION,
  CAPABILITY_KIND_MODEL_3D_GENERATION,
  CAPABILITY_KIND_MUSIC_GENERATION,
  CAPABILITY_KIND_SPEECH_TO_TEXT,
  CAPABILITY_KIND_TEXT_TO_SPEECH,
  CAPABILITY_KIND_VIDEO_GENERATION,
  type Capability,
} from "@/core/records/status";
import { REMOTE_DEVICE } from "../fixtures/devices";
import { initialFixtures, type Fixtures } from "../fixtures/index";
import type { DailyUsage } from "@/core/records/telemetry";
import type { DaemonState } from "../state";
import { toolServerState } from "../toolServers";

export const DEMO_HOST = "atlas";

/** The fixtures' latest moment (the chat runner's last use): the demo moves it to its start. */
const FIXTURES_NOW = Date.parse("2025-05-01T09:15:00Z");
const ISO_MOMENT = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z$/;

/** Every moment in `value` (ISO texts, and numbers under keys ending in Unix or UnixMilliseconds) moved by `shiftMs`. */
export function moveMoments<T>(value: T, shiftMs: number, key = ""): T {
  if (typeof value === "string") return (ISO_MOMENT.test(value) ? new Date(Date.parse(value) + shiftMs).toISOString() : value) as T;
  if (typeof value === "number" && value > 0) {
    if (/UnixMilliseconds$/.test(key)) return (value + shiftMs) as T;
    if (/Unix$/.test(key)) return (value + Math.round(shiftMs / 1000)) as T;
    return value;
  }
  if (value instanceof Map) return new Map([...value].map(([k, v]) => [k, moveMoments(v, shiftMs, String(k))])) as T;
  if (Array.isArray(value)) return value.map((item) => moveMoments(item, shiftMs, key)) as T;
  if (value !== null && typeof value === "object")
    return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, moveMoments(v, shiftMs, k)])) as T;
  return value;
}

/** A serving model of every kind a studio screen makes, on the studio machine (speech on this one). */
function studioModels(thisHost: string, capabilities: Capability[]): Capability[] {
  const base = { voices: [], canStop: true, startSeconds: 0, downloadGigabytes: 0, reason: "", specialty: "", provenance: "", residency: "gpu", contextLength: 0 };
  const wanted: Capability[] = [
    { ...base, node: REMOTE_DEVICE, identifier: "flux-schnell", kind: CAPABILITY_KIND_IMAGE_GENERATION, state: "serving", modality: "image", displayName: "FLUX.1 schnell" },
    { ...base, node: REMOTE_DEVICE, identifier: "ltx-video", kind: CAPABILITY_KIND_VIDEO_GENERATION, state: "serving", modality: "video", displayName: "LTX-Video" },
    { ...base, node: REMOTE_DEVICE, identifier: "hunyuan3d-2", kind: CAPABILITY_KIND_MODEL_3D_GENERATION, state: "serving", modality: "3d", displayName: "Hunyuan3D 2" },
    { ...base, node: REMOTE_DEVICE, identifier: "ace-step", kind: CAPABILITY_KIND_MUSIC_GENERATION, state: "serving", modality: "music", displayName: "ACE-Step" },
    { ...base, node: thisHost, identifier: "kokoro", kind: CAPABILITY_KIND_TEXT_TO_SPEECH, state: "serving", modality: "voice", displayName: "Kokoro", voices: ["af_heart", "bm_george"] },
    { ...base, node: thisHost, identifier: "whisper-large-v3", kind: CAPABILITY_KIND_SPEECH_TO_TEXT, state: "serving", modality: "speechToText", displayName: "Whisper large v3" },
  ];
  const replaced = new Set(wanted.map((c) => `${c.node}/${c.identifier}`));
  return [...capabilities.filter((c) => !replaced.has(`${c.node}/${c.identifier}`)), ...wanted];
}

/**
 * The requests each online device answered on its latest days, ending today: a week on this
 * device, the three days since it joined on the other.
 */
function recentUsage(now: number, days: number): DailyUsage[] {
  const requests = [64, 112, 93, 140, 58, 121, 77];
  return Array.from({ length: days }, (_, index) => {
    const day = new Date(now - (days - 1 - index) * 86_400_000).toISOString().slice(0, 10);
    const count = requests[(7 - days + index) % requests.length]!;
    return { day, requests: count, tokens: count * 850 };
  });
}

export const DEMO_CHAT_ANSWER =
  "Happy to help. Tesselyn runs this answer on your own devices: the model is served by atlas, " +
  "and nothing leaves your network. Ask for a picture, a tune or a short clip and the studio " +
  "machine makes it; the results land in your gallery.";

/** The demo's fixtures, as of `now`. */
export function demoFixtures(now: number, thisHost = DEMO_HOST): Fixtures {
  const fixtures = moveMoments(initialFixtures(thisHost), now - FIXTURES_NOW);
  fixtures.capabilities = studioModels(thisHost, fixtures.capabilities);
  fixtures.relayUsage = {
    ...fixtures.relayUsage,
    paths: (fixtures.relayUsage.paths ?? []).map((path) => (path.path === "relayed" ? { ...path, hostname: REMOTE_DEVICE } : path)),
  };
  fixtures.chatAnswer = { text: DEMO_CHAT_ANSWER, pauseMs: 60 };
  for (const device of fixtures.devices.values()) {
    if (device.node.online) device.telemetry.usage = recentUsage(now, device.node.thisDevice ? 7 : 3);
  }
  return fixtures;
}

/** Makes a stand-in's state the demo's: an enrolled device of the account "ada". */
export function applyDemo(state: DaemonState, now = Date.now()): void {
  state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "0.0.0-demo", hostname: DEMO_HOST, accountName: "ada" });
  state.fixtures = demoFixtures(now, DEMO_HOST);
  const running = new Set((state.fixtures.providers.get(DEMO_HOST) ?? []).filter((p) => p.reachable).map((p) => p.name));
  for (const server of toolServerState(state.fixtures).servers) {
    if (server.requiresRuntime === "" || !running.has(server.requiresRuntime)) continue;
    server.runtimeReady = true;
    if (server.state === "failed") server.outputTail = "error: the index folder /home/ada/.search-index does not exist";
  }
}
