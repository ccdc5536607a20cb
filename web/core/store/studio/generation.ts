// One generation run of a studio slot: the streamed request, its result files fetched back, and
// a notification when the user is away. The run always writes the slot it started on.

import { apiStreamGeneration, type GenerateRequest } from "@/core/api/streamed";
import { errorMessageOr } from "@/core/display/errors";
import { overlayAddressOf } from "@/core/display/names";
import { decodeArtifact, type Artifact } from "@/core/records/conversations";
import { asObject, asString } from "@/core/records/decode";
import { CancelToken } from "@/core/streams/cancelToken";
import type { GeneratedFile } from "../artifactFiles";
import type { StudioSlot, StudioSlotName } from "./studioSlot";
import type { GetState, SetState, StoreDeps } from "../types";
import { unreachableOnOverlay } from "../unreachableOnOverlay";

export interface GenerationKind {
  slot: StudioSlotName;
  sending: (node: string) => string;
  started: (node: string) => string;
  /** Names the result in notifications: "<what> ready", "<what> failed". */
  what: string;
}

export type GenerationFields = Partial<Pick<GenerateRequest, "prompt" | "lyrics" | "inputImageBase64" | "inputImageMediaType" | "voice" | "quality">>;

const placeholder = (artifact: Artifact): GeneratedFile => ({ artifact, blob: new Blob(), url: "" });

export const countOfArtifacts = (count: number) => (count === 1 ? "one artifact" : `${count} artifacts`);

export function updateSlot(set: SetState, get: GetState, slot: StudioSlotName, change: Partial<StudioSlot>): void {
  set({ [slot]: { ...get()[slot], ...change } });
}

/** Runs one generation; resolves with the files that arrived, in arrival order (none when nothing was sent). */
export async function runGeneration(
  set: SetState,
  get: GetState,
  deps: StoreDeps,
  kind: GenerationKind,
  fields: GenerationFields,
): Promise<GeneratedFile[]> {
  const selected = get()[kind.slot].selected;
  if (!selected) return [];
  const nodeAddress = overlayAddressOf(get(), selected);
  if (nodeAddress === null) {
    updateSlot(set, get, kind.slot, { error: unreachableOnOverlay(selected.node) });
    return [];
  }
  const { node } = selected;
  updateSlot(set, get, kind.slot, { generating: true, error: null, status: kind.sending(node) });

  const arrivals: GeneratedFile[] = [];
  const fetches: Promise<void>[] = [];
  const body: GenerateRequest = {
    node,
    nodeAddress,
    capability: selected.identifier,
    prompt: "",
    lyrics: "",
    inputImageBase64: "",
    inputImageMediaType: "",
    voice: "",
    quality: "",
    ...fields,
  };
  const outcome = await apiStreamGeneration(body, new CancelToken(), (name, value) => {
    if (name === "started") {
      updateSlot(set, get, kind.slot, { generating: true, status: kind.started(node) });
    } else if (name === "artifact") {
      const artifact = decodeArtifact(value);
      const position = arrivals.push(placeholder(artifact)) - 1;
      fetches.push(
        deps.loadArtifactFile(artifact).then(
          (file) => void (arrivals[position] = file),
          (error: unknown) =>
            updateSlot(set, get, kind.slot, { error: errorMessageOr(error, `could not read back ${artifact.fileName}`) }),
        ),
      );
    } else if (name === "failed") {
      updateSlot(set, get, kind.slot, { error: asString(asObject(value).reason) });
    }
  });
  if (outcome.error !== null) updateSlot(set, get, kind.slot, { error: outcome.error });

  await Promise.all(fetches);
  // A second chance for files whose first fetch failed; what fails again is left out.
  const files = (
    await Promise.all(
      arrivals.map((file) => (file.url !== "" ? file : deps.loadArtifactFile(file.artifact).catch(() => file))),
    )
  ).filter((file) => file.url !== "");
  updateSlot(set, get, kind.slot, { generating: false, status: null });

  try {
    if (outcome.error !== null) await deps.notifyWhenAway(`${kind.what} failed`, outcome.error);
    else if (files.length > 0) await deps.notifyWhenAway(`${kind.what} ready`, `${countOfArtifacts(files.length)} from ${node}`);
  } catch {
    // Not being told is all that a failed notification costs.
  }
  return files;
}
