// @vitest-environment jsdom
// Choosing the photo: what the host's file picker may answer besides a file.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { CAPABILITY_KIND_MODEL_3D_GENERATION, decodeCapability } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { pickFile } from "@/core/host/files";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { ThreeDimensionalScreen } from "./ThreeDimensionalScreen";

vi.mock("@/core/host/files", () => ({ pickFile: vi.fn() }));

resetStoreEachTest();
beforeEach(() => {
  useAppStore.setState({ capabilities: [decodeCapability({ node: "standin", identifier: "hunyuan3d", kind: CAPABILITY_KIND_MODEL_3D_GENERATION, state: "serving" })] });
});
afterEach(() => {
  cleanup();
  vi.mocked(pickFile).mockReset();
});

it.each([
  ["a refusal with the host's words", () => Promise.reject(new Error("failed to read /home/ada/gone.png: No such file or directory")), "failed to read /home/ada/gone.png: No such file or directory"],
  ["a refusal without words", () => Promise.reject(new Error("")), "could not read the photo"],
  ["a cancelled pick", () => Promise.resolve(null), null],
])("shows %s in the note line, and keeps no photo", async (_name, answer, note) => {
  vi.mocked(pickFile).mockImplementationOnce(answer);
  render(<ThreeDimensionalScreen />);
  await act(async () => fireEvent.click(screen.getByRole("button", { name: "Choose a photo…" })));
  expect(vi.mocked(pickFile)).toHaveBeenCalledWith("Choose a photo", "Images", ["png", "jpg", "jpeg", "webp"]);
  expect(screen.queryByRole("status")?.textContent ?? null).toBe(note);
  expect(screen.getByText("an object photographed on a plain background lifts best")).toBeTruthy();
});
