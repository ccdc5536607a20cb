// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { playAudio, stopAudio, useAudioStopsOnLeave, useCurrentAudio } from "./sharedAudio";

/** Every track the page started, with whether it was paused since; `refuse` makes the next start fail. */
function fakeAudio() {
  const started: HTMLMediaElement[] = [];
  const paused = new Set<HTMLMediaElement>();
  let refuse = false;
  vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(function (this: HTMLMediaElement) {
    started.push(this);
    if (refuse) return Promise.reject(new Error("NotAllowedError"));
    return Promise.resolve();
  });
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(function (this: HTMLMediaElement) {
    paused.add(this);
  });
  return { started, paused, refuseNext: () => void (refuse = true) };
}

function Current() {
  return <div data-testid="current">{useCurrentAudio() ?? "none"}</div>;
}
const current = () => screen.getByTestId("current").textContent;

let audio: ReturnType<typeof fakeAudio>;
beforeEach(() => {
  audio = fakeAudio();
  render(<Current />);
});
afterEach(() => {
  act(() => stopAudio());
  cleanup();
  vi.restoreAllMocks();
});

describe("one track for the whole page", () => {
  it("starting a second track pauses the first, and stopping clears the key", () => {
    act(() => playAudio("a.wav", "blob:a"));
    expect(current()).toBe("a.wav");
    act(() => playAudio("b.wav", "blob:b"));
    expect(current()).toBe("b.wav");
    const [first, second] = audio.started;
    expect(audio.paused.has(first!)).toBe(true);
    expect(audio.paused.has(second!)).toBe(false);
    act(() => stopAudio());
    expect(current()).toBe("none");
    expect(audio.paused.has(second!)).toBe(true);
  });

  it("the end of the current track clears the key; the end of an earlier one changes nothing", () => {
    act(() => playAudio("a.wav", "blob:a"));
    act(() => playAudio("b.wav", "blob:b"));
    const [first, second] = audio.started;
    act(() => void first!.dispatchEvent(new Event("ended")));
    expect(current()).toBe("b.wav");
    act(() => void second!.dispatchEvent(new Event("ended")));
    expect(current()).toBe("none");
  });

  it("a track that cannot start is not current", async () => {
    audio.refuseNext();
    act(() => playAudio("a.wav", "blob:a"));
    await vi.waitFor(() => expect(current()).toBe("none"));
  });

  it("a screen that stops the track on leaving does so when it goes away", () => {
    function Screen() {
      useAudioStopsOnLeave();
      return null;
    }
    const shown = render(<Screen />);
    act(() => playAudio("a.wav", "blob:a"));
    expect(current()).toBe("a.wav");
    shown.unmount();
    expect(current()).toBe("none");
    expect(audio.paused.has(audio.started[0]!)).toBe(true);
  });
});
