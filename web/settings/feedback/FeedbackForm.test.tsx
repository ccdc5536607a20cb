// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import { useStandin } from "@/test/daemon/useStandin";
import { FeedbackForm } from "./FeedbackForm";
import { canSend, editedDetails, outcomeLine } from "./feedbackForm";

const harness = useStandin();
afterEach(cleanup);
const received = () => harness.daemon.state.fixtures.received;
const send = () => screen.getByRole("button", { name: /^Send/ }) as HTMLButtonElement;

describe("what can be sent and what the answer reads", () => {
  it.each([
    ["report", "", "   ", false],
    ["report", "", " it froze ", true],
    ["feature", " ", "details", false],
    ["feature", "Dark tray", "", true],
    ["report", "", "x".repeat(2_000), true],
    ["report", "", ` ${"x".repeat(2_000)} `, true],
    ["report", "", "x".repeat(2_001), false],
    ["feature", "Dark tray", "x".repeat(4_000), true],
    ["feature", "Dark tray", "x".repeat(4_001), false],
  ] as const)("a %s titled %j with details %j can be sent: %s", (kind, title, details, can) => expect(canSend(kind, title, details)).toBe(can));

  const long = "y".repeat(3_000);
  it.each([
    { kind: "report", before: "ab", typed: "abc", want: "abc" },
    { kind: "report", before: "x".repeat(1_999), typed: "x".repeat(2_005), want: "x".repeat(2_000) },
    { kind: "report", before: long, typed: `${long}z`, want: long },
    { kind: "report", before: long, typed: long.slice(1), want: long.slice(1) },
    { kind: "feature", before: long, typed: `${long}z`, want: `${long}z` },
  ] as const)("a $kind edited from $before.length to $typed.length characters keeps $want.length", ({ kind, before, typed, want }) =>
    expect(editedDetails(kind, before, typed)).toBe(want),
  );

  it.each([
    [{ sent: true }, "Sent — thank you."],
    [{ sent: false, reason: "offline" }, "Kept on this device: offline."],
    [{ sent: false }, "Kept on this device: it goes later."],
    [null, "Kept on this device: it goes later."],
  ])("%j reads %j", (outcome, line) => expect(outcomeLine(outcome)).toBe(line));
});

describe("the feedback form", () => {
  it("sends a report with the version and surface, empties it and shows the outcome", async () => {
    render(<FeedbackForm />);
    expect(send().disabled).toBe(true);
    await userEvent.type(screen.getByLabelText("What went wrong"), "  The tray icon vanished  ");
    await userEvent.click(send());
    expect(await screen.findByText("Sent — thank you.")).toBeTruthy();
    expect(received()).toEqual([{ path: "/api/problems", body: { kind: "report", text: "The tray icon vanished", appVersion: "dev", surface: "desktop" } }]);
    expect((screen.getByLabelText("What went wrong") as HTMLTextAreaElement).value).toBe("");
  });

  it("details survive switching kinds; a feature goes to a daemon without the feedback endpoint as a feature report", async () => {
    harness.daemon.script({ method: "POST", path: "/api/feedback", reply: { status: 404, body: "" } });
    render(<FeedbackForm />);
    await userEvent.type(screen.getByLabelText("What went wrong"), "shared text");
    await userEvent.click(screen.getByRole("tab", { name: "Something is missing" }));
    expect((screen.getByLabelText("More about it") as HTMLTextAreaElement).value).toBe("shared text");
    await userEvent.click(screen.getByRole("tab", { name: "Something is wrong" }));
    await userEvent.click(screen.getByRole("tab", { name: "Something is missing" }));
    await userEvent.clear(screen.getByLabelText("More about it"));
    await userEvent.type(screen.getByLabelText("What you would like"), "A dark tray icon");
    await userEvent.click(send());
    await screen.findByText("Sent — thank you.");
    expect(received().at(-1)).toEqual({ path: "/api/problems", body: { kind: "feature", text: "A dark tray icon", appVersion: "dev", surface: "desktop" } });
  });

  it("a refusal shows the core client's words and keeps the drafts", async () => {
    harness.daemon.script({ method: "POST", path: "/api/problems", reply: { status: 500, body: "disk full" } });
    render(<FeedbackForm />);
    await userEvent.type(screen.getByLabelText("What went wrong"), "crash");
    await userEvent.click(send());
    expect(await screen.findByText("agent answered 500 on /api/problems: disk full")).toBeTruthy();
    expect((screen.getByLabelText("What went wrong") as HTMLTextAreaElement).value).toBe("crash");
  });

  it("text typed while a send runs survives its success", async () => {
    harness.daemon.script({ method: "POST", path: "/api/feedback", reply: { delayMs: 300 } });
    render(<FeedbackForm />);
    await userEvent.click(screen.getByRole("tab", { name: "Something is missing" }));
    await userEvent.type(screen.getByLabelText("What you would like"), "Export chats");
    await userEvent.click(send());
    expect(send().textContent).toBe("Sending…");
    fireEvent.change(screen.getByLabelText("More about it"), { target: { value: "as markdown" } });
    expect(await screen.findByText("Kept on this device: the report waits until this device is online.")).toBeTruthy();
    expect((screen.getByLabelText("What you would like") as HTMLInputElement).value).toBe("");
    expect((screen.getByLabelText("More about it") as HTMLTextAreaElement).value).toBe("as markdown");
    await waitFor(() => expect(received().at(-1)!.body).toMatchObject({ title: "Export chats", body: "" }));
  });

  it("a feature's long details switched to a report stay whole and cannot go as a report until shortened", async () => {
    render(<FeedbackForm />);
    await userEvent.click(screen.getByRole("tab", { name: "Something is missing" }));
    fireEvent.change(screen.getByLabelText("More about it"), { target: { value: "z".repeat(3_500) } });
    await userEvent.click(screen.getByRole("tab", { name: "Something is wrong" }));
    const details = screen.getByLabelText("What went wrong") as HTMLTextAreaElement;
    expect(details.value).toHaveLength(3_500);
    screen.getByText("A report takes at most 2,000 characters: 1,500 too many.");
    expect(send().disabled).toBe(true);
    fireEvent.change(details, { target: { value: "z".repeat(2_000) } });
    expect(screen.queryByText(/takes at most/)).toBeNull();
    await userEvent.click(send());
    await screen.findByText("Sent — thank you.");
    expect(received().map((r) => (r.body as { text: string }).text.length)).toEqual([2_000]);
  });
});
