// The lists that newer daemons add: runtimes, the model directory, gateway keys and coding-agent
// integrations, each with where its loading stands.

import { apiGetModelDirectory, apiListGatewayKeys, apiListIntegrations } from "@/core/api/gateway";
import { apiListProviders } from "@/core/api/runtimeList";
import { availableList } from "../availableList";
import type { GatewaySlice } from "./gatewayTypes";
import type { SliceCreator } from "../types";

export { failureAvailability as availabilityOf } from "@/core/api/availability";

export const gatewaySlice: SliceCreator<GatewaySlice> = (set) => {
  const runtimes = availableList(set, "runtimes", "runtimesAvailability", apiListProviders);
  const directory = availableList(set, "modelDirectory", "modelsAvailability", apiGetModelDirectory);
  const keys = availableList(set, "gatewayKeys", "keysAvailability", apiListGatewayKeys);
  const integrations = availableList(set, "integrations", "integrationsAvailability", apiListIntegrations);
  return {
    runtimes: [],
    runtimesAvailability: "loading",
    modelDirectory: null,
    modelsAvailability: "loading",
    gatewayKeys: [],
    keysAvailability: "loading",
    integrations: [],
    integrationsAvailability: "loading",
    applyRuntimes: runtimes.apply,
    applyModelDirectory: directory.apply,
    applyIntegrations: integrations.apply,
    loadRuntimes: runtimes.load,
    loadModels: directory.load,
    loadGatewayKeys: keys.load,
    loadIntegrations: integrations.load,
  };
};
