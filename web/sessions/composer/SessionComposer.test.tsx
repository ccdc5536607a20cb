// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const api = vi.hoisted(() => ({ apiSendPrompt: vi.fn(), apiCancelTurn: vi.fn() }));
vi.mock("@/core/api/sessions", () => api);
const { SessionComposer } = await import("./SessionComposer");
const { TranscriptContext, outsideAView } = await import("@/sessions/view/TranscriptContext");
const { allAbilities, facts, fold } = await import("@/sessions/view/testing");

const transcript = fold([facts({ agentCapabilities: { promptCapabilities: { image: true, embeddedContext: true } } })]);
// Small pictures are sent as they are: decoding is all the codec does.
const codec = { decode: async () => ({ width: 10, height: 10, release: () => undefined }), encode: async () => null };
const picture = (name: string) => ({ name, type: "image/png", size: 4, arrayBuffer: async () => new Uint8Array([137, 80, 78, 71]).buffer });

let made = 0;
const revoked: string[] = [];
beforeEach(() => {
  made = 0;
  revoked.length = 0;
  api.apiSendPrompt.mockReset();
  Object.assign(URL, { createObjectURL: () => `blob:thumb-${++made}`, revokeObjectURL: (url: string) => void revoked.push(url) });
});
afterEach(cleanup);

function mount() {
  return render(
    <TranscriptContext.Provider value={{ ...outsideAView, node: "local", identifier: "s1", abilities: allAbilities, agentName: "Coder" }}>
      <SessionComposer transcript={transcript} running canContinue={false} codec={codec} />
    </TranscriptContext.Provider>,
  );
}

describe("the composer's pictures", () => {
  it("a send releases only the thumbnails it sent; one pasted meanwhile stays until the composer goes", async () => {
    let answer: (delivery: string) => void = () => undefined;
    api.apiSendPrompt.mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    const { unmount } = mount();
    const field = screen.getByRole("textbox");
    fireEvent.paste(field, { clipboardData: { files: [picture("first.png")] } });
    await screen.findByRole("img", { name: "first.png" });
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));
    fireEvent.paste(field, { clipboardData: { files: [picture("")] } });
    await screen.findByRole("img", { name: "pasted.png" });
    await act(async () => answer("sent"));
    expect(api.apiSendPrompt.mock.calls[0]![3]).toHaveLength(1);
    expect(screen.queryByRole("img", { name: "first.png" })).toBeNull();
    expect(screen.getByRole("img", { name: "pasted.png" })).toBeTruthy();
    expect(revoked).toEqual(["blob:thumb-1"]);
    unmount();
    expect(revoked).toEqual(["blob:thumb-1", "blob:thumb-2"]);
  });
});
