// The gateway slice's state and actions, apart from their implementation so that the store's
// whole state can be named without reaching the slice.

import type { Availability } from "@/core/api/availability";
import type { GatewayKey, Integration, ModelDirectory } from "@/core/records/gateway";
import type { Provider } from "@/core/records/runtimes";

export interface GatewaySlice {
  runtimes: Provider[];
  runtimesAvailability: Availability;
  modelDirectory: ModelDirectory | null;
  modelsAvailability: Availability;
  gatewayKeys: GatewayKey[];
  keysAvailability: Availability;
  integrations: Integration[];
  integrationsAvailability: Availability;
  applyRuntimes: (list: Provider[]) => void;
  applyModelDirectory: (directory: ModelDirectory) => void;
  applyIntegrations: (list: Integration[]) => void;
  loadRuntimes: () => Promise<void>;
  loadModels: () => Promise<void>;
  loadGatewayKeys: () => Promise<void>;
  loadIntegrations: () => Promise<void>;
}
