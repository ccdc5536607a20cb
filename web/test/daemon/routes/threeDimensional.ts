// Photos lifted into 3D models: the streamed generation of a 3D request and the GLB files it
// stores. The photo's name picks the model, as a real model's output varies: "broken" gives a
// file cut off halfway, "webp" one with a WebP texture, "outside" one whose buffer lies at
// another address, anything else a plain model; "fail" fails after starting.
import { CAPABILITY_KIND_MODEL_3D_GENERATION, type Capability } from "@/core/records/status";
import { asString } from "@/core/records/decode";
import { buildGlb, TINY_WEBP, truncatedGlb } from "../fixtures/glbModels";
import { bodyJson, json, type RouteContext, type RouteTable } from "../route";
import type { DaemonState } from "../state";
import { openSse } from "../sse";
import { sendBytes } from "./devices";

export const GLB_MEDIA_TYPE = "model/gltf-binary";
/** What a model naming an outside buffer points at; the window must never fetch it. */
export const OUTSIDE_BUFFER = "http://127.0.0.1:9/outside.bin";

// The stored files' bytes by "<generation>/<file name>", for every stand-in of this process.
const storedModels = new Map<string, Uint8Array>();
let liftCount = 0;

function modelFor(photoName: string): Uint8Array {
  if (/broken/.test(photoName)) return truncatedGlb();
  if (/webp/.test(photoName)) return buildGlb({ triangles: 2, webpPictures: [TINY_WEBP] });
  if (/outside/.test(photoName)) return buildGlb({ externalUri: OUTSIDE_BUFFER });
  return buildGlb({ triangles: 32 });
}

/** Stores the model lifted from a photo of this name as a new generation; its artifact. */
export function storeLiftedModel(state: DaemonState, photoName: string) {
  const identifier = `lift-${++liftCount}-${Date.now()}`;
  const fileName = `${photoName.replace(/\.[^.]*$/, "") || "model"}.glb`;
  const bytes = modelFor(photoName);
  storedModels.set(`${identifier}/${fileName}`, bytes);
  const file = { fileName, sizeBytes: bytes.length, mediaType: GLB_MEDIA_TYPE, url: `/api/artifacts/${encodeURIComponent(identifier)}/${encodeURIComponent(fileName)}` };
  state.fixtures.generations.generations.unshift({ identifier, modifiedUnix: Math.floor(Date.now() / 1000), files: [file] });
  return { index: 0, ...file };
}

/** A 3D model served by a device of the account. */
export const liftingCapability = (node: string): Capability => ({
  node,
  identifier: "hunyuan3d-2",
  kind: CAPABILITY_KIND_MODEL_3D_GENERATION,
  state: "serving",
  modality: "3d",
  displayName: "Hunyuan3D 2",
  voices: [],
  canStop: true,
  startSeconds: 0,
  downloadGigabytes: 0,
  reason: "",
  specialty: "",
  provenance: "",
  residency: "gpu",
  contextLength: 0,
});

const isLift = (context: RouteContext) => asString(bodyJson(context).inputImageBase64) !== "";

export const threeDimensionalRoutes: RouteTable = [
  {
    method: "POST",
    path: "/api/generate",
    accepts: isLift,
    handle: async (context) => {
      const { daemon } = context;
      const body = bodyJson(context);
      if (asString(body.node) === "" || asString(body.nodeAddress) === "") return json({ error: "node and nodeAddress are required" }, 400);
      if (asString(body.inputImageMediaType) === "") return json({ error: "inputImageMediaType is required" }, 400);
      const stream = openSse(context.response, daemon.corsHeaders);
      stream.event("started", {});
      await new Promise((resolve) => setTimeout(resolve, 20));
      const name = asString(body.prompt);
      if (/fail/.test(name)) stream.event("failed", { reason: "the model ran out of memory" });
      else stream.event("artifact", storeLiftedModel(daemon.state, name));
      stream.end();
    },
  },
  {
    method: "GET",
    path: "/api/artifacts/:id/:fileName",
    accepts: ({ params }) => params.fileName!.endsWith(".glb"),
    handle: (context) => {
      const bytes = storedModels.get(`${context.params.id}/${context.params.fileName}`);
      if (!bytes) return { status: 404, text: "no such file" };
      sendBytes(context, bytes, GLB_MEDIA_TYPE);
    },
  },
];
