// The devices screen of the settings: the network screen fixed to the list.
import { NetworkScreen } from "./NetworkScreen";

export function DevicesScreen() {
  return <NetworkScreen listOnly />;
}
