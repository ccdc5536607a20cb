// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useAppStore } from "@/core/store";
import { REPLY_THINKING } from "@/test/daemon/routes/gatewayApi";
import { fillInLayoutApis, useScreenHarness } from "@/test/agents/componentTesting";
import { PlaygroundScreen } from "./PlaygroundScreen";

fillInLayoutApis();
const harness = useScreenHarness();
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const bodyField = () => screen.getByLabelText("Body") as HTMLTextAreaElement;
const view = () => screen.getByTestId("answer-view").textContent;

async function openWithModels() {
  await useAppStore.getState().loadModels();
  render(<PlaygroundScreen />);
}

describe("the playground", () => {
  it("streams a chat answer and shows its thinking above its text, then the events and headers", async () => {
    await openWithModels();
    expect(JSON.parse(bodyField().value).model).toBe("openrouter/claude-sonnet");
    fireEvent.click(button("Send"));
    await waitFor(() => expect(screen.queryByLabelText("Receiving")).toBeNull());
    expect(view()).toBe(`${REPLY_THINKING}Hello! Bonjour! Hola!`);
    expect(screen.getByTestId("thinking").textContent).toBe(REPLY_THINKING);
    expect(screen.getByTestId("answer-status").textContent).toBe("200 OK");
    const sent = harness.daemon.log.find((r) => r.path === "/v1/chat/completions")!;
    expect(sent.body).toBe(bodyField().value);
    fireEvent.click(button("Events"));
    expect(view()).toContain("data: [DONE]");
    fireEvent.click(button("Headers"));
    expect(view()).toContain("content-type: text/event-stream");
  });

  it("stops a stream that goes on, keeping what arrived", async () => {
    harness.daemon.script({
      path: "/v1/chat/completions",
      reply: { stream: ['data: {"choices":[{"delta":{"content":"part"}}]}\n\n'], finish: "hang" },
    });
    await openWithModels();
    fireEvent.click(button("Send"));
    await waitFor(() => expect(view()).toBe("part"));
    fireEvent.click(button("Stop"));
    await screen.findByText(/· stopped$/);
    expect(view()).toBe("part");
    expect(button("Send").disabled).toBe(false);
  });

  it("shows a refusal as an answer, its JSON re-indented", async () => {
    await openWithModels();
    fireEvent.change(bodyField(), { target: { value: '{"model":"nobody","messages":[]}' } });
    fireEvent.click(button("Send"));
    await waitFor(() => expect(screen.getByTestId("answer-status").textContent).toBe("404 Not Found"));
    expect(view()).toContain('"message": "no device serves nobody through openai-chat"');
    expect(screen.queryByText(/no answer from Tesselyn/)).toBeNull();
  });

  it("blocks sending a body that is not a JSON object, and Ctrl+Enter sends one that is", async () => {
    await openWithModels();
    fireEvent.change(bodyField(), { target: { value: "[1, 2]" } });
    screen.getByText("Not JSON yet: the body must be a JSON object");
    expect(button("Send").disabled).toBe(true);
    expect((screen.getByRole("switch", { name: "Stream" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(button("Example"));
    expect(screen.queryByText(/Not JSON yet/)).toBeNull();
    fireEvent.click(screen.getByRole("switch", { name: "Stream" }));
    expect(JSON.parse(bodyField().value).stream).toBe(false);
    fireEvent.keyDown(bodyField(), { key: "Enter", ctrlKey: true });
    await waitFor(() => expect(view()).toContain('"content": "Hello! Bonjour! Hola!"'));
  });

  it("says the daemon gave no answer when the request cannot reach it", async () => {
    harness.daemon.script({ path: "/v1/chat/completions", reply: { hang: true } });
    await openWithModels();
    const realFetch = globalThis.fetch;
    globalThis.fetch = () => Promise.reject(new TypeError("Failed to fetch"));
    try {
      fireEvent.click(button("Send"));
      await screen.findByText(/^Failed to fetch — no answer from Tesselyn at http:\/\/127\.0\.0\.1:36121\. Is it running\?/);
    } finally {
      globalThis.fetch = realFetch;
    }
  });

  it("ends a running request when the screen closes", async () => {
    harness.daemon.script({ path: "/v1/chat/completions", reply: { stream: ["data: {}\n\n"], finish: "hang" } });
    await useAppStore.getState().loadModels();
    const realFetch = globalThis.fetch;
    const signals: AbortSignal[] = [];
    globalThis.fetch = (input, init) => {
      if (init?.signal) signals.push(init.signal);
      return realFetch(input, init);
    };
    try {
      const { unmount } = render(<PlaygroundScreen />);
      fireEvent.click(button("Send"));
      await screen.findByLabelText("Receiving");
      expect(signals.map((s) => s.aborted)).toEqual([false]);
      unmount();
      expect(signals.map((s) => s.aborted)).toEqual([true]);
    } finally {
      globalThis.fetch = realFetch;
    }
  });

  it("shows text that arrives just after a redraw while the stream then pauses", async () => {
    const piece = (text: string) => `data: {"choices":[{"delta":{"content":"${text}"}}]}\n\n`;
    harness.daemon.script({
      path: "/v1/chat/completions",
      reply: { stream: [piece("first "), piece("second"), piece(" third")], chunkDelayMs: 30, finish: "hang" },
    });
    await openWithModels();
    fireEvent.click(button("Send"));
    await waitFor(() => expect(view()).toBe("first second third"));
    expect(screen.getByLabelText("Receiving")).toBeTruthy();
  });

  it("the events view keeps what it drew as more events arrive, showing them all", async () => {
    const event = (n: number) => `data: {"choices":[{"delta":{"content":"token ${String(n).padStart(4, "0")} "}}]}\n\n`;
    const batch = (from: number) => Array.from({ length: 200 }, (_, i) => event(from + i)).join("");
    // The second batch comes well after the first, so that the view is looked at in between.
    harness.daemon.script({ path: "/v1/chat/completions", reply: { stream: [batch(0), batch(200)], chunkDelayMs: 500, finish: "hang" } });
    await openWithModels();
    fireEvent.click(button("Send"));
    await waitFor(() => expect(view()).toContain("token 0199"));
    fireEvent.click(button("Events"));
    const shown = screen.getByTestId("answer-view");
    expect(shown.childElementCount).toBeGreaterThan(2);
    const firstBlock = shown.firstElementChild!;
    const firstText = firstBlock.firstChild;
    await waitFor(() => expect(view()).toContain("token 0399"));
    expect(view()).toBe(batch(0) + batch(200));
    expect(shown.firstElementChild).toBe(firstBlock);
    expect(firstBlock.firstChild).toBe(firstText);
  });

  it("has no Stream switch for embeddings", async () => {
    await openWithModels();
    expect(screen.getByRole("switch", { name: "Stream" })).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Endpoint"), { target: { value: "openai-embeddings" } });
    expect(JSON.parse(bodyField().value).input).toBe("The quick brown fox jumps over the lazy dog.");
    expect(screen.queryByRole("switch", { name: "Stream" })).toBeNull();
  });

  it("keeps a model the body names that nothing serves selectable, marked as not serving", async () => {
    await openWithModels();
    fireEvent.change(bodyField(), { target: { value: '{"model":"nobody","messages":[]}' } });
    const models = screen.getByLabelText("Model") as HTMLSelectElement;
    expect(models.value).toBe("nobody");
    const option = models.selectedOptions[0]!;
    expect(option.textContent).toBe("nobody · not serving this API now");
    expect(option.disabled).toBe(false);
    fireEvent.change(models, { target: { value: "qwen3:8b" } });
    expect(JSON.parse(bodyField().value).model).toBe("qwen3:8b");
    expect([...models.options].map((o) => o.value)).not.toContain("nobody");
  });
});
