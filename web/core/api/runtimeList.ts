// The runtimes ("providers") of this device, as the store loads them.
import { gatewayRequest } from "@/core/transport/apiClients";
import { asListAt } from "@/core/records/decode";
import { decodeProvider, type Provider } from "@/core/records/runtimes";

export const apiListProviders = async (): Promise<Provider[]> =>
  asListAt(await gatewayRequest("GET", "/api/providers"), "providers", decodeProvider);
