// The sidebar's remembered width and folded sections. Every read falls back to the default on a
// value it cannot use; writes that fail are dropped by the guarded helpers.
import { readStored, writeStored, type KeyValueStorage } from "@/core/store/storage";

export const SIDEBAR_WIDTH_KEY = "tesselyn.sidebar.width";
export const SIDEBAR_COLLAPSED_KEY = "tesselyn.sidebar.collapsed";
export const DEFAULT_WIDTH = 256;
export const MIN_WIDTH = 200;
export const MAX_WIDTH = 440;

export type CollapsedMap = Record<string, boolean>;

export const clampWidth = (width: number) => Math.min(MAX_WIDTH, Math.max(MIN_WIDTH, width));

export function readSidebarWidth(storage: KeyValueStorage | null): number {
  const stored = readStored(storage, SIDEBAR_WIDTH_KEY);
  if (stored === null || stored.trim() === "") return DEFAULT_WIDTH;
  const width = Number(stored);
  return Number.isFinite(width) && width >= MIN_WIDTH && width <= MAX_WIDTH ? width : DEFAULT_WIDTH;
}

export function writeSidebarWidth(storage: KeyValueStorage | null, width: number): void {
  writeStored(storage, SIDEBAR_WIDTH_KEY, String(width));
}

export function readCollapsed(storage: KeyValueStorage | null): CollapsedMap {
  const stored = readStored(storage, SIDEBAR_COLLAPSED_KEY);
  if (stored === null) return {};
  try {
    const value: unknown = JSON.parse(stored);
    if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
    return Object.fromEntries(Object.entries(value).filter((entry): entry is [string, boolean] => entry[1] === true));
  } catch {
    return {};
  }
}

export function writeCollapsed(storage: KeyValueStorage | null, collapsed: CollapsedMap): void {
  writeStored(storage, SIDEBAR_COLLAPSED_KEY, JSON.stringify(collapsed));
}
