// Whether the network screen shows the map or the list, remembered in the page's storage.
import { pageStorage, readStored, writeStored, type KeyValueStorage } from "@/core/store/storage";

export const NETWORK_VIEW_KEY = "tesselyn.network.view";

export type NetworkView = "map" | "list";

export function readNetworkView(storage: KeyValueStorage | null = pageStorage()): NetworkView {
  return readStored(storage, NETWORK_VIEW_KEY) === "list" ? "list" : "map";
}

export function writeNetworkView(view: NetworkView, storage: KeyValueStorage | null = pageStorage()): void {
  writeStored(storage, NETWORK_VIEW_KEY, view);
}
