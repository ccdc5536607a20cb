// The page's one store, created when the script loads, before anything renders.

import { createAppStore } from "./createAppStore";

export const useAppStore = createAppStore();

export type { AppState } from "./types";
export type { AppStore } from "./createAppStore";
