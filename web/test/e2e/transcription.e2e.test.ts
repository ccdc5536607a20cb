// Transcription against the stand-in daemon, in a plain browser and in the simulated web view:
// Chromium's fake microphone is recorded, and what reaches the daemon is 16 kHz mono WAV.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { CAPABILITY_KIND_SPEECH_TO_TEXT, decodeStatusAnswer } from "@/core/records/status";
import { readWavHeader } from "../daemon/routes/transcribe";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "transcription-token";
const HOST = "standin";
let site: Site;

beforeAll(async () => {
  site = await openSite();
});
afterAll(() => site?.close());

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  /** Runs in the page: counts the seconds of sound its audio processors hand to a handler. */
  function countHeard() {
    const heard = window as unknown as { __heardSeconds: number };
    heard.__heardSeconds = 0;
    const create = BaseAudioContext.prototype.createScriptProcessor;
    BaseAudioContext.prototype.createScriptProcessor = function (...args: Parameters<typeof create>) {
      const processor = create.apply(this, args);
      processor.addEventListener("audioprocess", (event) => {
        if (processor.onaudioprocess) heard.__heardSeconds += event.inputBuffer.duration;
      });
      return processor;
    };
  }

  it("records the microphone and sends the take as 16 kHz mono WAV", async () => {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: HOST, accountName: "ada" });
    const chat = daemon.state.fixtures.capabilities[0]!;
    daemon.state.fixtures.capabilities.push({ ...chat, identifier: "whisper-small", kind: CAPABILITY_KIND_SPEECH_TO_TEXT, modality: "speechToText" });
    const p = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN, initScript: `(${countHeard})()` });
    await p.getByTestId("sidebar").getByRole("button", { name: "Tesselyn media" }).click();
    await p.getByRole("tab", { name: "Transcribe" }).click();
    await p.getByText("Listening with whisper-small · standin").waitFor();

    await p.getByRole("button", { name: "Record" }).click();
    await p.getByText("recording — up to 90 s").waitFor();
    // Stopped once the recorder has taken more than a second of sound, however slowly it comes.
    await expect
      .poll(() => p.evaluate(() => (window as unknown as { __heardSeconds: number }).__heardSeconds), { timeout: 30_000 })
      .toBeGreaterThan(1.2);
    await p.getByRole("button", { name: "Stop and transcribe" }).click();

    const text = await p.getByText(/^heard \d+\.\d+ s of 16000 Hz mono 16-bit audio with whisper-small$/).textContent();
    expect(Number(/heard (\S+) s/.exec(text ?? "")![1])).toBeGreaterThan(1);
    await p.getByText("microphone recording").waitFor();
    const sent = daemon.log.filter((r) => r.path === "/api/transcribe").map((r) => JSON.parse(r.body));
    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatchObject({ node: HOST, capability: "whisper-small", inputAudioMediaType: "audio/wav" });
    const wav = new Uint8Array(Buffer.from(sent[0].inputAudioBase64, "base64"));
    expect(readWavHeader(wav)).toMatchObject({ sampleRate: 16_000, channels: 1, bitsPerSample: 16 });
    // The fake microphone plays a tone: the take is not silence.
    const samples = new Int16Array(wav.buffer.slice(44));
    expect(samples.some((sample) => Math.abs(sample) > 1_000)).toBe(true);
    await p.getByRole("button", { name: "Record" }).waitFor();
  });
});
