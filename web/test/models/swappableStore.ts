// Component tests of the model screens: the page's store module replaced by one whose store each
// test swaps for a fresh one (quick pauses, its own watchers), so that no loop of an earlier test
// can hold a modality's watch in a later one. A test file opts in with
//   vi.mock("@/core/store", async () => (await import("@/test/models/swappableStore")).storeModule);
import type { AppState, AppStore } from "@/core/store";

let current: AppStore | null = null;

function store(): AppStore {
  if (!current) throw new Error("no store: call useTestStore in the test first");
  return current;
}

// The hook and the store's methods, each reaching the current store at call time.
const useAppStore = (<T>(selector: (state: AppState) => T) => store()(selector)) as AppStore;
useAppStore.getState = () => store().getState();
useAppStore.setState = ((...args: Parameters<AppStore["setState"]>) => store().setState(...args)) as AppStore["setState"];
useAppStore.subscribe = (listener) => store().subscribe(listener);
useAppStore.getInitialState = () => store().getInitialState();

export const storeModule = { useAppStore };

export function swapStore(next: AppStore): void {
  current = next;
}
