// Generated files, fetched once per address for the page's lifetime and shared by every view
// that shows them. A failed fetch is forgotten, so the next view tries again.

import { useEffect, useState } from "react";
import { apiGetArtifactBlob } from "@/core/api/conversations";
import { errorMessageOr } from "@/core/display/errors";
import type { BinaryAnswer } from "@/core/transport/apiClients";
import type { Artifact } from "@/core/records/conversations";

export interface GeneratedFile {
  artifact: Artifact;
  blob: Blob;
  /** An object address of the blob; empty while the file is not fetched yet. */
  url: string;
}

export type LoadArtifactFile = (artifact: Artifact) => Promise<GeneratedFile>;

export function artifactFileCache(
  fetchBytes: (url: string) => Promise<BinaryAnswer> = apiGetArtifactBlob,
  objectUrl: (blob: Blob) => string = (blob) => URL.createObjectURL(blob),
): LoadArtifactFile {
  const pending = new Map<string, Promise<GeneratedFile>>();
  return (artifact) => {
    const known = pending.get(artifact.url);
    if (known) return known;
    const fetched = fetchBytes(artifact.url).then(({ bytes, contentType }) => {
      // Views may keep showing the file at any time, so its address is never revoked.
      const blob = new Blob([bytes as BlobPart], { type: artifact.mediaType || contentType });
      return { artifact, blob, url: objectUrl(blob) };
    });
    pending.set(artifact.url, fetched);
    fetched.catch(() => pending.delete(artifact.url));
    return fetched;
  };
}

/** The page's one cache. */
export const loadArtifactFile: LoadArtifactFile = artifactFileCache();

/** An artifact's file as a view sees it: not there yet, there, or refused with the reason. */
export type ArtifactFileState =
  | { file: null; failure: null }
  | { file: GeneratedFile; failure: null }
  | { file: null; failure: string };

const notYet: ArtifactFileState = { file: null, failure: null };

/** The artifact's file once fetched, or why it could not be; nothing again while another address loads. */
export function useArtifactFile(artifact: Artifact, load: LoadArtifactFile = loadArtifactFile): ArtifactFileState {
  const [shown, setShown] = useState<{ url: string; state: ArtifactFileState } | null>(null);
  useEffect(() => {
    let live = true;
    load(artifact).then(
      (file) => {
        if (live) setShown({ url: artifact.url, state: { file, failure: null } });
      },
      (failure: unknown) => {
        if (live) setShown({ url: artifact.url, state: { file: null, failure: errorMessageOr(failure, "the file could not be fetched") } });
      },
    );
    return () => {
      live = false;
    };
    // The address alone decides which file this is; a new artifact object for it changes nothing.
  }, [artifact.url, load]);
  return shown?.url === artifact.url ? shown.state : notYet;
}
