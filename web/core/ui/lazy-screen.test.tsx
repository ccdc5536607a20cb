// @vitest-environment jsdom
import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ScreenErrorBoundary } from "@/shell/problems/ScreenErrorBoundary";
import { lazyScreen, ScreenSuspense } from "./lazy-screen";

const Hello = ({ name }: { name: string }) => <div>hello {name}</div>;

// Rendered in an awaited act, as a suspending render needs to be retried when its chunk arrives.
async function mount(Screen: ReturnType<typeof lazyScreen<{ name: string }>>, report = vi.fn()) {
  return await act(async () =>
    render(
    <ScreenErrorBoundary screen="test" report={report}>
      <ScreenSuspense>
        <Screen name="there" />
      </ScreenSuspense>
    </ScreenErrorBoundary>,
    ),
  );
}

describe("lazyScreen", () => {
  it("shows the connecting veil until its chunk arrives, then the screen, fetched once", async () => {
    let arrive!: (component: typeof Hello) => void;
    const load = vi.fn(() => new Promise<typeof Hello>((resolve) => (arrive = resolve)));
    const Screen = lazyScreen(load);
    const view = await mount(Screen);
    expect(screen.getByTestId("connecting-veil")).toBeTruthy();
    await act(async () => arrive(Hello));
    expect(await screen.findByText("hello there")).toBeTruthy();
    view.unmount();
    await mount(Screen);
    expect(screen.getByText("hello there")).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("a chunk that fails shows the boundary's notice, and Try again fetches it anew", async () => {
    const load = vi.fn<() => Promise<typeof Hello>>().mockRejectedValueOnce(new Error("Failed to fetch dynamically imported module")).mockResolvedValue(Hello);
    const report = vi.fn();
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await mount(lazyScreen(load), report);
    expect(await screen.findByText("This screen stopped working")).toBeTruthy();
    expect(report).toHaveBeenCalledWith(expect.stringContaining("Failed to fetch dynamically imported module"), expect.stringMatching(/^test/));
    await userEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByText("hello there")).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(2);
  });

  it("a chunk fetched ahead shows at once, without the veil and without a second fetch", async () => {
    const load = vi.fn(async () => Hello);
    const Screen = lazyScreen(load);
    Screen.preload();
    Screen.preload();
    await Promise.resolve();
    await Promise.resolve();
    render(<Screen name="early" />);
    expect(screen.getByText("hello early")).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(1);
  });
});
