import { useState } from "react";
import { apiRevokeGatewayKey } from "@/core/api/gateway";
import { errorMessageOr } from "@/core/display/errors";
import { relativeTime } from "@/core/display/times";
import type { GatewayKey } from "@/core/records/gateway";
import { useAppStore } from "@/core/store";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { ConfirmDialog } from "@/core/ui/confirm-dialog";
import { TableCell, TableRow } from "@/core/ui/table";
import { scopeLabel } from "./scopes";

export interface ApiKeyRowProps {
  gatewayKey: GatewayKey;
  /** Receives the revocation's failure text, or null when a revocation starts. */
  onFailure: (message: string | null) => void;
}

// One key of the table. Revoking asks first: a revoked key cannot be restored, and every tool
// holding it stops reaching the models.
export function ApiKeyRow({ gatewayKey, onFailure }: ApiKeyRowProps) {
  const [confirming, setConfirming] = useState(false);

  async function revoke() {
    onFailure(null);
    try {
      await apiRevokeGatewayKey(gatewayKey.identifier);
    } catch (error) {
      onFailure(errorMessageOr(error, "could not revoke the key"));
    }
    await useAppStore.getState().loadGatewayKeys();
  }

  return (
    <TableRow>
      <TableCell className="text-[13px]">
        <span className="flex items-center gap-2">
          {gatewayKey.label}
          {gatewayKey.expired && <Badge variant="outline">expired — unused too long</Badge>}
        </span>
      </TableCell>
      <TableCell>
        <span className="flex flex-wrap gap-1">
          {gatewayKey.scopes.map((scope) => (
            <Badge key={scope} variant="outline" className="text-[11px]">
              {scopeLabel(scope)}
            </Badge>
          ))}
        </span>
      </TableCell>
      <TableCell className="font-mono text-xs">{gatewayKey.defaultModel || "—"}</TableCell>
      <TableCell className="text-xs text-text-muted">{relativeTime(gatewayKey.lastUsedAt)}</TableCell>
      <TableCell className="w-0 text-right">
        <Button variant="ghost" size="xs" className="text-red hover:text-red" onClick={() => setConfirming(true)}>
          Revoke
        </Button>
        {confirming && (
          <ConfirmDialog
            title={`Revoke ${gatewayKey.label}?`}
            description="Tools holding this key stop reaching your models. It cannot be restored."
            confirmLabel="Revoke"
            onConfirm={revoke}
            onClose={() => setConfirming(false)}
          />
        )}
      </TableCell>
    </TableRow>
  );
}
