// @vitest-environment jsdom
// Every view that shows "loading…" while a stored file is fetched says so when the fetch fails,
// instead of loading for ever.
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { afterEach, describe, expect, it } from "vitest";
import type { Artifact, StoredFile } from "@/core/records/conversations";
import { useStandin } from "@/test/daemon/useStandin";
import { ArtifactList } from "@/studio/chat/ArtifactList";
import { GalleryPanel } from "@/studio/gallery/GalleryPanel";
import { undecodableClip } from "@/studio/screens/clipForms";
import { resetStoreEachTest } from "@/test/store/storeReset";

resetStoreEachTest();
afterEach(cleanup);

const harness = useStandin();

const stored = (generation: string, fileName: string, mediaType: string): StoredFile => ({
  fileName,
  mediaType,
  sizeBytes: 2_000,
  url: `/api/artifacts/${generation}/${fileName}`,
});
const asArtifacts = (files: StoredFile[]): Artifact[] => files.map((file, index) => ({ index, ...file }));
/** Files the daemon keeps under a generation of its own. */
function keep(generation: string, files: StoredFile[]) {
  harness.daemon.state.fixtures.generations.generations.push({ identifier: generation, modifiedUnix: 1_746_086_400, files });
}
const frames = (generation: string, count: number) =>
  Array.from({ length: count }, (_, i) => stored(generation, `frame-${i}.png`, "image/png"));

describe("a fetch that fails", () => {
  it.each<{ name: string; show: () => ReactElement; open?: () => void; text: string }>([
    {
      name: "a picture a tool returned",
      show: () => <ArtifactList artifacts={asArtifacts([stored("gone-1", "shot.png", "image/png")])} />,
      text: "could not load shot.png — agent answered 404 on /api/artifacts/gone-1/shot.png",
    },
    {
      name: "a 3D model a tool returned",
      show: () => <ArtifactList artifacts={asArtifacts([stored("gone-2", "chair.glb", "model/gltf-binary")])} />,
      text: "could not load chair.glb — agent answered 404 on /api/artifacts/gone-2/chair.glb",
    },
    {
      name: "a song a tool returned",
      show: () => <ArtifactList artifacts={asArtifacts([stored("gone-3", "song.wav", "audio/wav")])} />,
      text: "could not load it — agent answered 404 on /api/artifacts/gone-3/song.wav",
    },
    {
      name: "every frame of a flip-book",
      show: () => <ArtifactList artifacts={asArtifacts(frames("gone-4", 5))} />,
      text: "could not load the clip — agent answered 404 on /api/artifacts/gone-4/frame-0.png",
    },
    {
      name: "a gallery preview",
      show: () => {
        harness.daemon.state.fixtures.generations.generations = [{ identifier: "gen-9", modifiedUnix: 1_746_086_400, files: [stored("gen-9", "view.png", "image/png")] }];
        harness.daemon.script({ method: "GET", path: "/api/artifacts/gen-9/view.png", times: 1, reply: { status: 502, body: "" } });
        return <GalleryPanel />;
      },
      open: () => fireEvent.click(screen.getByRole("button", { name: "View" })),
      text: "could not load the preview — agent answered 502 on /api/artifacts/gen-9/view.png",
    },
  ])("says so in place of its loading line: $name", async ({ show, open, text }) => {
    render(show());
    if (open) {
      await screen.findByRole("button", { name: "View" });
      open();
    }
    expect((await screen.findByRole("status")).textContent).toBe(text);
    expect(screen.queryByText(/^loading/)).toBeNull();
  });
});

describe("a flip-book of tool pictures", () => {
  it("plays the frames that arrived, drops those the window cannot decode, and says so when none is left", async () => {
    const arrived = frames("gen-frames", 4);
    keep("gen-frames", arrived);
    render(<ArtifactList artifacts={asArtifacts([...arrived, stored("gone-5", "frame-4.png", "image/png")])} />);
    const book = await screen.findByTestId("flip-book");
    expect(screen.queryByRole("status")).toBeNull();
    const shown = new Set<string>();
    for (let i = 0; i < arrived.length; i++) {
      const frame = screen.getByTestId("flip-book");
      shown.add(frame.getAttribute("src")!);
      fireEvent.error(frame);
    }
    expect(shown.size).toBe(arrived.length);
    expect(book.isConnected).toBe(false);
    expect(within(screen.getByTestId("artifact-list")).getByRole("status").textContent).toBe(undecodableClip);
  });
});
