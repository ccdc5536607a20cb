// Component tests of the models views share the page's one store: each test starts from the
// store as it was when the file loaded, with the actions it names replaced.
import { beforeEach } from "vitest";
import { useAppStore, type AppState } from "@/core/store";

const initial = useAppStore.getState();

export function resetStoreEachTest(partial: () => Partial<AppState> = () => ({})): void {
  beforeEach(() => {
    useAppStore.setState({ ...initial, ...partial() }, true);
  });
}

/** The JSON bodies the stand-in received for a method and a path, oldest first. */
export function bodiesOf(log: readonly { method: string; path: string; body: string }[], method: string, path: string): unknown[] {
  return log.filter((r) => r.method === method && r.path === path).map((r) => (r.body === "" ? undefined : JSON.parse(r.body)));
}
