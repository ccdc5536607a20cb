// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { render, screen } from "@testing-library/react";
import type { ChatUsage } from "@/core/store/chat/chatEntries";
import { UsageLine, usageParts, usageTooltip } from "./UsageLine";

const usage = (extra: Partial<ChatUsage>): ChatUsage => ({ promptTokens: 0, completionTokens: 0, totalTokens: 0, ...extra });
const n = (value: number) => value.toLocaleString();

describe("usage line", () => {
  it.each<[string, Partial<ChatUsage>, string[]]>([
    ["nothing", {}, []],
    ["tokens with grouping", { totalTokens: 12345 }, [`${n(12345)} tokens`]],
    ["speed with one decimal", { tokensPerSecond: 41.26 }, ["41.3 tok/s"]],
    ["a zero speed still shows", { tokensPerSecond: 0 }, ["0.0 tok/s"]],
    ["context share", { promptTokens: 1200, contextTokens: 32768 }, ["context 4% of 33k"]],
    ["no context part without a prompt count", { promptTokens: 0, contextTokens: 32768 }, []],
    ["no context part with a zero context", { promptTokens: 10, contextTokens: 0 }, []],
    [
      "all three in order",
      { totalTokens: 1234, tokensPerSecond: 9, promptTokens: 2000, contextTokens: 8000 },
      [`${n(1234)} tokens`, "9.0 tok/s", "context 25% of 8k"],
    ],
  ])("%s", (_name, figures, parts) => {
    expect(usageParts(usage(figures))).toEqual(parts);
  });

  it.each<[Partial<ChatUsage>, string]>([
    [{ promptTokens: 1500, completionTokens: 20 }, `${n(1500)} prompt, 20 generated`],
    [{ promptTokens: 1500, completionTokens: 20, promptTokensPerSecond: 812.6 }, `${n(1500)} prompt at 813 tok/s, 20 generated`],
  ])("tooltip %#", (figures, text) => expect(usageTooltip(usage(figures))).toBe(text));

  it("renders nothing without parts and joins parts with a dot", () => {
    const { container, rerender } = render(<UsageLine usage={usage({ promptTokens: 5 })} />);
    expect(container.textContent).toBe("");
    rerender(<UsageLine usage={usage({ totalTokens: 7, tokensPerSecond: 2 })} />);
    expect(screen.getByTestId("usage-line").textContent).toBe("7 tokens · 2.0 tok/s");
  });
});
