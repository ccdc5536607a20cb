// @vitest-environment jsdom
import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Artifact } from "@/core/records/conversations";
import { artifactFileCache, useArtifactFile } from "./artifactFiles";

const artifact = (url: string): Artifact => ({ index: 0, mediaType: "image/png", fileName: "a.png", sizeBytes: 3, url });

function cacheWith(failures = 0) {
  let left = failures;
  const fetchBytes = vi.fn(async (url: string) => {
    if (left-- > 0) throw new Error(`agent answered 502 on ${url}`);
    return { bytes: Uint8Array.of(1, 2, 3), contentType: "application/octet-stream" };
  });
  let made = 0;
  return { fetchBytes, load: artifactFileCache(fetchBytes, () => `blob:${++made}`) };
}

describe("generated file cache", () => {
  it("two views of one artifact fetch it once and share the file", async () => {
    const { fetchBytes, load } = cacheWith();
    const [first, second] = await Promise.all([load(artifact("/api/artifacts/g/a.png")), load(artifact("/api/artifacts/g/a.png"))]);
    expect(fetchBytes).toHaveBeenCalledTimes(1);
    expect(second).toBe(first);
    expect(first.url).toBe("blob:1");
    expect(first.blob.type).toBe("image/png");
    expect(first.blob.size).toBe(3);
  });

  it("after a failed fetch the next view fetches again", async () => {
    const { fetchBytes, load } = cacheWith(1);
    await expect(load(artifact("/x"))).rejects.toThrow("agent answered 502 on /x");
    await expect(load(artifact("/x"))).resolves.toMatchObject({ url: "blob:1" });
    expect(fetchBytes).toHaveBeenCalledTimes(2);
  });
});

describe("useArtifactFile", () => {
  it("has nothing until the file arrives, and nothing again while another address loads", async () => {
    const { load } = cacheWith();
    const { result, rerender } = renderHook(({ url }) => useArtifactFile(artifact(url), load), { initialProps: { url: "/one" } });
    expect(result.current).toEqual({ file: null, failure: null });
    await waitFor(() => expect(result.current.file?.artifact.url).toBe("/one"));
    rerender({ url: "/two" });
    expect(result.current).toEqual({ file: null, failure: null });
    await waitFor(() => expect(result.current.file?.artifact.url).toBe("/two"));
  });

  it("says why a fetch failed, forgets it for another address, and drops a file that arrives after the view went away", async () => {
    const failing = cacheWith(1);
    const { result, rerender } = renderHook(({ url }) => useArtifactFile(artifact(url), failing.load), { initialProps: { url: "/broken" } });
    await waitFor(() => expect(result.current).toEqual({ file: null, failure: "agent answered 502 on /broken" }));
    rerender({ url: "/fine" });
    expect(result.current).toEqual({ file: null, failure: null });
    await waitFor(() => expect(result.current.file?.artifact.url).toBe("/fine"));

    let deliver!: () => void;
    const slow = artifactFileCache(
      () => new Promise((resolve) => (deliver = () => resolve({ bytes: Uint8Array.of(1), contentType: "" }))),
      () => "blob:late",
    );
    const view = renderHook(() => useArtifactFile(artifact("/late"), slow));
    const errors = vi.spyOn(console, "error");
    view.unmount();
    await act(async () => deliver());
    expect(view.result.current).toEqual({ file: null, failure: null });
    expect(errors).not.toHaveBeenCalled();
  });
});
