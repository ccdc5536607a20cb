// Requests that make a gateway key whose secret only their dialog shows. Such a dialog stays open
// while the request runs; should it go anyway (its screen left), the key that arrives unseen is
// revoked, since nobody could ever use it and it would linger in the key list.
import { useCallback, useEffect, useRef } from "react";
import { apiRevokeGatewayKey } from "@/core/api/gateway";
import { useAppStore } from "@/core/store";

/** Whether the component is still mounted, read after an await. */
export function useStillShown(): () => boolean {
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);
  return useCallback(() => shown.current, []);
}

/** Revokes a key nobody saw; a failure leaves it listed under API keys, where it can be revoked. */
export async function revokeUnseenKey(identifier: string): Promise<void> {
  if (identifier === "") return;
  try {
    await apiRevokeGatewayKey(identifier);
  } catch {
    return;
  }
  await useAppStore.getState().loadGatewayKeys();
}
