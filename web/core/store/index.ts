// The page's one store, created when the script loads, before anything renders. Each slice sits in
// a folder of its own with its helpers; what several slices share sits beside this file.

import { createAppStore } from "./createAppStore";

export const useAppStore = createAppStore();

export type { AppState } from "./types";
export type { AppStore } from "./createAppStore";
