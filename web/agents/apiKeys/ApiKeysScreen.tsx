import { useEffect, useState } from "react";
import { PlusIcon } from "lucide-react";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/core/ui/table";
import { ApiKeyRow } from "./ApiKeyRow";
import { NewApiKeyDialog } from "./NewApiKeyDialog";

// The gateway's keys: one per tool, listed, revoked and created here. Revoked keys stay with the
// daemon and are hidden.
export function ApiKeysScreen() {
  const keys = useAppStore((state) => state.gatewayKeys);
  const availability = useAppStore((state) => state.keysAvailability);
  const [creating, setCreating] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    void useAppStore.getState().loadGatewayKeys();
  }, []);

  if (availability === "missing") {
    return <p className="text-sm text-text-muted">This device’s Tesselyn is older than API keys — update it.</p>;
  }
  const shown = keys.filter((key) => !key.revoked);
  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-center gap-4">
        <p className="flex-1 text-[13px] text-text-muted">
          Give each tool its own key: it can reach only what its scopes allow, never this device’s settings, and
          revoking one leaves the others working.
        </p>
        <Button size="sm" onClick={() => setCreating(true)}>
          <PlusIcon /> New key
        </Button>
      </div>
      {failure && <p className="text-xs text-red">{failure}</p>}
      <Table>
        <TableHeader>
          <TableRow>
            <TableHead>Name</TableHead>
            <TableHead>Scopes</TableHead>
            <TableHead>Default model</TableHead>
            <TableHead>Last used</TableHead>
            <TableHead className="w-0" />
          </TableRow>
        </TableHeader>
        <TableBody>
          {shown.map((key) => (
            <ApiKeyRow key={key.identifier} gatewayKey={key} onFailure={setFailure} />
          ))}
          {shown.length === 0 && (
            <TableRow>
              <TableCell colSpan={5} className="text-center text-[13px] text-text-muted">
                No keys yet. Launching an agent from Agents creates one for it.
              </TableCell>
            </TableRow>
          )}
        </TableBody>
      </Table>
      {creating && <NewApiKeyDialog onClose={() => setCreating(false)} />}
    </div>
  );
}
