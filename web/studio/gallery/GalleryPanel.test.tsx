// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useStandin } from "@/test/daemon/useStandin";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { GalleryPanel } from "./GalleryPanel";

resetStoreEachTest();
afterEach(cleanup);

describe("the gallery with the stand-in daemon", () => {
  const harness = useStandin();

  it("previews one file of a generation at a time", async () => {
    harness.daemon.state.fixtures.generations.generations[0]!.files.push({
      fileName: "second.png", sizeBytes: 1_000, mediaType: "image/png", url: "/api/artifacts/gen-1/second.png",
    });
    render(<GalleryPanel />);
    const card = await screen.findByText("gen-1").then((n) => n.closest("[data-generation]") as HTMLElement);
    expect(screen.getByText(/^3 files · 1 MB$/)).toBeTruthy();
    const views = within(card).getAllByRole("button", { name: "View" });
    fireEvent.click(views[0]!);
    await within(card).findByAltText("lighthouse.png");
    fireEvent.click(within(card).getByRole("button", { name: "View" }));
    await within(card).findByAltText("second.png");
    expect(within(card).queryByAltText("lighthouse.png")).toBeNull();
    fireEvent.click(within(card).getByRole("button", { name: "Hide" }));
    expect(within(card).queryAllByRole("img")).toHaveLength(0);
  });

  it("deletes a generation at once, and shows a refused delete", async () => {
    render(<GalleryPanel />);
    await screen.findByText("gen-2");
    harness.daemon.script({ method: "DELETE", path: "/api/artifacts/gen-1", times: 1, reply: { status: 409, body: "busy" } });
    fireEvent.click(within(screen.getByText("gen-1").closest("[data-generation]") as HTMLElement).getByRole("button", { name: "Delete" }));
    expect((await screen.findByRole("alert")).textContent).toContain("busy");
    expect(screen.getByText("gen-1")).toBeTruthy();
    fireEvent.click(within(screen.getByText("gen-2").closest("[data-generation]") as HTMLElement).getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(screen.queryByText("gen-2")).toBeNull());
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
