// How diffs are laid out, remembered across views: "split" reads as split, anything else unified.
import { pageStorage, readStored, writeStored } from "@/core/store/storage";

export type DiffLayout = "unified" | "split";

export const DIFF_LAYOUT_KEY = "tesselyn.sessions.diffLayout";

export const readDiffLayout = (): DiffLayout => (readStored(pageStorage(), DIFF_LAYOUT_KEY) === "split" ? "split" : "unified");

export const storeDiffLayout = (layout: DiffLayout) => writeStored(pageStorage(), DIFF_LAYOUT_KEY, layout);
