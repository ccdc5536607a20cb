// The video and music screens against the stand-in daemon, in a plain browser and in the
// simulated web view, with real pictures, a real WebM clip and real sound: clip frames that
// arrive last first play in their order, a clip plays, files that lie about their type show the
// screens' notices, and a song stops when the user leaves the screen. Each media screen is a
// chunk of its own, fetched when its tab is first shown.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it, onTestFinished } from "vitest";
import type { StoredFile } from "@/core/records/conversations";
import {
  CAPABILITY_KIND_IMAGE_GENERATION,
  CAPABILITY_KIND_MUSIC_GENERATION,
  CAPABILITY_KIND_VIDEO_GENERATION,
  decodeStatusAnswer,
} from "@/core/records/status";
import { frameInterval } from "@/studio/media/FlipBook";
import { mediaBytes } from "../daemon/fixtures/media";
import { type Standin } from "../daemon/server";
import { pageModes, startModeDaemon, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "studio-token";
const HOST = "standin";
let site: Site;

beforeAll(async () => {
  site = await openSite();
});
afterAll(() => site?.close());

/** Every track the page starts, kept where the test can look at it. */
const recordTracks = `
  window.__tracks = [];
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () {
    if (!(this instanceof HTMLVideoElement)) window.__tracks.push(this);
    return play.call(this);
  };
`;

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  /** This device serves a model of each kind given; the page opens on the media studio. */
  async function openStudio(kinds: [kind: string, modality: string][]) {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: HOST, accountName: "ada" });
    const kokoro = daemon.state.fixtures.capabilities.find((c) => c.identifier === "kokoro")!;
    for (const [kind, modality] of kinds) {
      daemon.state.fixtures.capabilities.push({ ...kokoro, identifier: `${modality}-model`, kind, modality, voices: [], state: "serving" });
    }
    const p = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN, initScript: recordTracks });
    await p.getByTestId("sidebar").getByRole("button", { name: "Tesselyn media", exact: true }).click();
    return p;
  }

  async function send(p: Page, placeholder: string, text: string) {
    const field = p.getByPlaceholder(placeholder);
    await field.fill(text);
    await field.press("Enter");
  }

  /** Answers the next generation with one stored file, as the daemon would announce it. */
  function answerWith(file: StoredFile) {
    daemon.state.fixtures.generations.generations.unshift({ identifier: "gen-told", modifiedUnix: 1_746_086_400, files: [file] });
    const event = (name: string, data: unknown) => `event: ${name}\ndata: ${JSON.stringify(data)}\n\n`;
    daemon.script({ method: "POST", path: "/api/generate", times: 1, reply: { stream: [event("started", {}), event("artifact", { index: 0, ...file })] } });
  }

  const told = (fileName: string, mediaType: string): StoredFile => ({
    fileName,
    mediaType,
    sizeBytes: mediaBytes(fileName).length,
    url: `/api/artifacts/gen-told/${fileName}`,
  });

  it("plays frames sent last first in their order, plays a WebM clip, and names what it cannot decode", async () => {
    const p = await openStudio([[CAPABILITY_KIND_VIDEO_GENERATION, "video"], [CAPABILITY_KIND_IMAGE_GENERATION, "image"]]);
    await p.getByRole("tab", { name: "Video" }).click();
    // The frames follow the page's clock, which the test moves one frame at a time. The clock
    // belongs to the browser's one context: the next tests' pages find it running again.
    await p.clock.install();
    onTestFinished(() => site.browser.context.clock.resume());

    await send(p, "Describe a clip…", "three frames of a kite");
    const book = p.getByAltText("three frames of a kite");
    await book.waitFor();
    expect(await p.getByText("3 frames · 12 KB").count()).toBe(1);
    await p.clock.pauseAt(Date.now() + 60_000);
    const frameOf = new Map([0, 1, 2].map((i) => [Buffer.from(mediaBytes(`frame-${i}.png`)).toString("base64"), i]));
    // The picture shown, told apart by its bytes. Read with a request of its own: inside the web
    // view the page's fetch is not for its use.
    const shownFrame = async () =>
      frameOf.get(
        await book.evaluate(async (image: HTMLImageElement) => {
          const request = new XMLHttpRequest();
          request.open("GET", image.src);
          request.responseType = "arraybuffer";
          await new Promise((resolve) => {
            request.onloadend = resolve;
            request.send();
          });
          return btoa(String.fromCharCode(...new Uint8Array(request.response as ArrayBuffer)));
        }),
      );
    /** Moves the clock by one frame and waits until the picture changed: the frame then shown. */
    const nextFrame = async () => {
      const before = await book.getAttribute("src");
      await p.clock.runFor(Math.ceil(frameInterval));
      await expect.poll(() => book.getAttribute("src"), { timeout: 30_000 }).not.toBe(before);
      return shownFrame();
    };
    // Frame 0, 1, 2, 0, … in turn, each for a sixteenth of a second.
    const first = await shownFrame();
    const order = [first];
    for (let step = 0; step < 7; step++) order.push(await nextFrame());
    order.forEach((frame, i) => expect(frame).toBe((first! + i) % 3));
    // A click stops it under the play mark: a second of the clock moves nothing, and a click
    // resumes it with the frame after the one it stopped on.
    await book.click();
    await p.getByTestId("play-mark").waitFor();
    const stoppedAt = await shownFrame();
    await p.clock.runFor(1_000);
    await book.click();
    await p.getByTestId("play-mark").waitFor({ state: "detached" });
    expect(await nextFrame()).toBe((stoppedAt! + 1) % 3);
    await p.clock.resume();

    await send(p, "Describe a clip…", "a boat at dawn");
    const video = p.getByLabel("a boat at dawn");
    await expect.poll(() => video.evaluate((v: HTMLVideoElement) => !v.paused && v.currentTime > 0 && v.videoWidth === 32), { timeout: 10_000 }).toBe(true);
    expect(await p.getByText(/^clip-\d+\.webm · 943 B$/).count()).toBe(1);
    expect(await p.getByRole("button", { name: "Save clip…" }).count()).toBe(1);

    // Files the window cannot decode as what they claim to be.
    for (const file of [told("frame-9.png", "video/mp4"), told("garbled-take.webm", "video/webm")]) {
      answerWith(file);
      await send(p, "Describe a clip…", `told ${file.fileName}`);
      await p.getByText(`${file.fileName} · ${file.sizeBytes} B`, { exact: true }).waitFor();
    }
    await expect.poll(() => p.getByText("the clip arrived in a format this window cannot decode").count(), { timeout: 10_000 }).toBe(2);
    expect(await p.getByLabel("a boat at dawn").count()).toBe(1);

    await p.getByRole("tab", { name: "Images" }).click();
    answerWith(told("clip.webm", "image/png"));
    await send(p, "Describe an image…", "a picture that is a clip");
    await p.getByText("image/png — saved, but this window cannot display it").waitFor();
    expect(await p.getByRole("alert").count()).toBe(0);
  });

  it("plays one song, stops it when the user leaves the music screen, and starts none it cannot decode", async () => {
    const p = await openStudio([[CAPABILITY_KIND_MUSIC_GENERATION, "music"]]);
    await p.getByRole("tab", { name: "Music" }).click();
    await send(p, "Describe the song — genre, mood, instruments…", "a waltz");
    await p.getByText(/^song-\d+\.wav · 24 KB$/).waitFor();
    await p.getByRole("button", { name: "Play", exact: true }).click();
    await p.getByRole("button", { name: "Stop", exact: true }).waitFor();
    const playing = () =>
      p.evaluate(() => (window as unknown as { __tracks: HTMLMediaElement[] }).__tracks.filter((t) => !t.paused && t.currentTime > 0).length);
    await expect.poll(playing, { timeout: 10_000 }).toBe(1);

    await p.getByRole("tab", { name: "Voice" }).click();
    await p.getByPlaceholder("Write something to say…").waitFor();
    expect(await playing()).toBe(0);
    await p.getByRole("tab", { name: "Music" }).click();
    await p.getByRole("button", { name: "Play", exact: true }).waitFor();

    // Leaving for another part of the window stops it too.
    await p.getByRole("button", { name: "Play", exact: true }).click();
    await expect.poll(playing, { timeout: 10_000 }).toBe(1);
    await p.getByTestId("sidebar").getByRole("button", { name: "Gallery", exact: true }).click();
    await p.getByTestId("gallery").waitFor();
    expect(await playing()).toBe(0);

    // A song the window cannot decode does not start, and its button reads Play again.
    await p.getByTestId("sidebar").getByRole("button", { name: "Tesselyn media", exact: true }).click();
    await p.getByRole("tab", { name: "Music" }).click();
    const garbled = told("garbled-song.wav", "audio/wav");
    answerWith(garbled);
    await send(p, "Describe the song — genre, mood, instruments…", "a broken song");
    const card = p.getByTestId("studio-results").locator(":scope > *").filter({ hasText: "garbled-song.wav" });
    await card.waitFor();
    await card.getByRole("button", { name: "Play", exact: true }).click();
    await expect.poll(() => card.getByRole("button", { name: "Play", exact: true }).count(), { timeout: 10_000 }).toBe(1);
    expect(await playing()).toBe(0);
    expect(await p.getByRole("alert").count()).toBe(0);
  });
});

describe("the media screens' chunks", () => {
  it("each tab fetches its own screen's chunk when first shown, and no other screen's", async () => {
    const daemon = await startModeDaemon(TOKEN, false);
    try {
      daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: HOST, accountName: "ada" });
      const manifest = JSON.parse(readFileSync(join(site.folder, ".vite/manifest.json"), "utf8")) as Record<string, { file: string }>;
      const tabs = { Images: "ImageScreen", Video: "VideoScreen", Music: "MusicScreen", Voice: "VoiceScreen" };
      const chunkOf = (screen: string) => manifest[`studio/screens/${screen}.tsx`]!.file;
      const fetched: string[] = [];
      const p = await openApp(site, {
        webView: false,
        daemonUrl: daemon.url,
        token: TOKEN,
        beforeLoad: async (page) => void page.on("request", (request) => fetched.push(new URL(request.url()).pathname.slice(1))),
      });
      try {
        await p.getByTestId("sidebar").getByRole("button", { name: "Tesselyn media", exact: true }).click();
        const order = Object.entries(tabs);
        for (const [position, [tab]] of order.entries()) {
          if (tab !== "Images") await p.getByRole("tab", { name: tab }).click();
          await p.getByTestId("studio-idle").or(p.getByTestId("empty-fleet-panel")).waitFor();
          const media = fetched.filter((file) => order.some(([, screen]) => file === chunkOf(screen)));
          expect(media, tab).toEqual(order.slice(0, position + 1).map(([, screen]) => chunkOf(screen)));
          expect(await p.getByRole("tab", { name: tab, selected: true }).count()).toBe(1);
        }
      } finally {
        await p.close();
      }
    } finally {
      await daemon.close();
    }
  });
});
