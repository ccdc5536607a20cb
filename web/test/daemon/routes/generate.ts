// The streamed generation: what the chosen model makes, stored as the daemon stores it (a picture;
// a WebM clip, or for a prompt with "frames" in it three pictures sent last first; a song; speech);
// a prompt with "fail" in it fails after starting, as a model that runs out of memory would.
import type { Artifact } from "@/core/records/conversations";
import { asString } from "@/core/records/decode";
import {
  CAPABILITY_KIND_MUSIC_GENERATION,
  CAPABILITY_KIND_TEXT_TO_SPEECH,
  CAPABILITY_KIND_VIDEO_GENERATION,
} from "@/core/records/status";
import { mediaBytes } from "../fixtures/media";
import { bodyJson, json, type RouteTable } from "../route";
import type { Standin } from "../server";
import { openSse } from "../sse";
import { storeFrames } from "./chat";

let generationCount = 0;
const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Stores one file under a new generation, with its real size and a name of its own. */
function storeFile(daemon: Standin, identifier: string, name: string, mediaType: string): Artifact[] {
  const fileName = name.replace(".", `-${generationCount}.`);
  const file = { fileName, mediaType, sizeBytes: mediaBytes(fileName).length, url: `/api/artifacts/${identifier}/${fileName}` };
  daemon.state.fixtures.generations.generations.unshift({ identifier, modifiedUnix: Math.floor(Date.now() / 1000), files: [file] });
  return [{ index: 0, ...file }];
}

function results(daemon: Standin, capability: string, prompt: string): Artifact[] {
  const identifier = `gen-${++generationCount}`;
  switch (daemon.state.fixtures.capabilities.find((c) => c.identifier === capability)?.kind) {
    case CAPABILITY_KIND_VIDEO_GENERATION:
      return /frames/.test(prompt) ? storeFrames(daemon, identifier, 3) : storeFile(daemon, identifier, "clip.webm", "video/webm");
    case CAPABILITY_KIND_MUSIC_GENERATION:
      return storeFile(daemon, identifier, "song.wav", "audio/wav");
    case CAPABILITY_KIND_TEXT_TO_SPEECH:
      return storeFile(daemon, identifier, "speech.wav", "audio/wav");
    default:
      return storeFrames(daemon, identifier, 1);
  }
}

export const generateRoutes: RouteTable = [
  {
    method: "POST",
    path: "/api/generate",
    handle: async (context) => {
      const { daemon } = context;
      const body = bodyJson(context);
      if (asString(body.node) === "" || asString(body.nodeAddress) === "") return json({ error: "node and nodeAddress are required" }, 400);
      const stream = openSse(context.response, daemon.corsHeaders);
      stream.event("started", {});
      await pause(20);
      const prompt = asString(body.prompt);
      if (/fail/.test(prompt)) stream.event("failed", { reason: "the model ran out of memory" });
      else {
        for (const artifact of results(daemon, asString(body.capability), prompt)) {
          stream.event("artifact", artifact);
          await pause(20);
        }
      }
      stream.end();
    },
  },
];
