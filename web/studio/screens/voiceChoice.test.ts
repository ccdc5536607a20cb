import { describe, expect, it } from "vitest";
import { firstVoice, voiceChoiceFor } from "./voiceChoice";

describe("the chosen voice", () => {
  it.each([
    ["starts as the first voice", [], ["af_heart", "bm_george"], "af_heart"],
    ["is empty without voices", ["af_heart"], [], ""],
    ["is kept while the voices stay the same", ["af_heart", "bm_george"], ["af_heart", "bm_george"], "bm_george"],
    ["goes back to the first voice when one is added", ["af_heart", "bm_george"], ["af_heart", "bm_george", "cf_nova"], "af_heart"],
    ["goes back to the first voice when the order changes", ["af_heart", "bm_george"], ["bm_george", "af_heart"], "bm_george"],
    ["goes back when a list changes only where names meet", ["a|b", "c"], ["a", "b|c"], "a"],
  ] as const)("%s", (_case, before, after, chosen) => {
    // The user picked the last voice of the earlier list.
    const picked = { ...firstVoice(before), chosen: before.at(-1) ?? "" };
    expect(voiceChoiceFor(picked, after).chosen).toBe(chosen);
  });
});
