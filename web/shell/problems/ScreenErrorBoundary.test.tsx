// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { memoryStorage } from "@/test/store/storeTesting";
import { createProblemOutbox, type ProblemReport } from "./problemOutbox";
import { ScreenErrorBoundary } from "./ScreenErrorBoundary";

afterEach(cleanup);

describe("the screen error boundary", () => {
  it("replaces a failing screen with its notice, reports it through the outbox, and tries again", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const sent: ProblemReport[] = [];
    const outbox = createProblemOutbox({
      storage: memoryStorage(),
      send: async (report) => {
        sent.push(report);
        return "answered";
      },
      now: () => 0,
    });
    let broken = true;
    function BrokenList() {
      if (broken) throw new TypeError("conversations is undefined");
      return <div>the chat screen</div>;
    }
    render(
      <ScreenErrorBoundary screen="chat" report={(text, location) => outbox.report(text, location, "1.0")}>
        <BrokenList />
      </ScreenErrorBoundary>,
    );
    expect(screen.getByText("This screen stopped working")).toBeTruthy();
    expect(screen.getByText(/noted under Settings › Feedback/)).toBeTruthy();
    expect(screen.getByText("conversations is undefined")).toBeTruthy();
    await vi.waitFor(() =>
      expect(sent).toEqual([{ text: "TypeError: conversations is undefined", location: "chat · BrokenList", appVersion: "1.0" }]),
    );

    broken = false;
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(screen.getByText("the chat screen")).toBeTruthy();
    vi.restoreAllMocks();
  });
});
