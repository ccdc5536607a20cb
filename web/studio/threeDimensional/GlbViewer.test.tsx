// @vitest-environment jsdom
// The viewer in a window without WebGL: it settles on its failure text and throws nothing.
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { buildGlb } from "@/test/daemon/fixtures/glbModels";
import { GLB_FAILED_TEXT, GlbViewer } from "./GlbViewer";

afterEach(cleanup);

describe("the model viewer without WebGL", () => {
  it.each([
    ["a byte array", buildGlb()],
    ["a blob", new Blob([buildGlb() as BlobPart])],
  ])("shows %s as loading, then as a model it could not read", async (_what, bytes) => {
    render(<GlbViewer bytes={bytes} />);
    const viewer = screen.getByTestId("glb-viewer");
    expect(viewer.dataset.state).toBe("loading");
    expect(viewer.textContent).toBe("rendering…");
    expect(await screen.findByText(GLB_FAILED_TEXT, undefined, { timeout: 15_000 })).toBeTruthy();
    expect(viewer.dataset.state).toBe("failed");
    expect(viewer.querySelector("canvas")).toBeNull();
  });
});
