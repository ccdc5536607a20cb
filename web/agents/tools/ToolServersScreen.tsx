import { useState } from "react";
import { PlusIcon } from "lucide-react";
import type { FleetToolServer } from "@/core/records/toolServers";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { AddToolServerDialog } from "./add/AddToolServerDialog";
import { sharingSentence } from "./status";
import { ToolServerCard } from "./ToolServerCard";
import { ToolServerInstallDialog } from "./ToolServerInstallDialog";
import { useToolServers } from "./useToolServers";

function FleetRow({ server }: { server: FleetToolServer }) {
  return (
    <div className="flex items-center gap-2 text-xs text-text-muted">
      <span
        className={cn("size-2 shrink-0 rounded-full", server.online ? "bg-online" : "bg-text-faint/50")}
        title={server.online ? "Online" : "Offline"}
      />
      <span className="text-[13px] font-medium text-text">{server.displayName}</span>
      <span>
        on {server.computer} · {server.toolCount} {server.toolCount === 1 ? "tool" : "tools"}
        {server.online ? "" : " · offline"}
      </span>
    </div>
  );
}

// The MCP tool servers of this device, and those other devices of the space share.
export function ToolServersScreen() {
  const { answer, availability, load } = useToolServers();
  const [adding, setAdding] = useState(false);
  const [installing, setInstalling] = useState<string | null>(null);

  if (availability === "missing") {
    return (
      <p className="text-sm text-text-muted">
        This device’s Tesselyn is older than tool servers — update it to add and share them here.
      </p>
    );
  }
  if (answer === null) return <p className="text-sm text-text-muted">Looking at this device…</p>;
  const installServer = answer.toolServers.find((server) => server.identifier === installing);

  return (
    <div className="flex flex-col gap-6">
      <section className="flex flex-col gap-3">
        <div className="flex items-start gap-4">
          <div className="flex-1">
            <h2 className="text-[15px] font-semibold">On this device</h2>
            <p className="text-[13px] text-text-muted">
              MCP tool servers every agent reaches through Tesselyn’s /mcp. Each starts only when an agent uses it.
              Sharing one hands it to this space: {sharingSentence}
            </p>
          </div>
          <Button size="sm" variant="outline" onClick={() => setAdding(true)}>
            <PlusIcon /> Add tool server
          </Button>
        </div>
        {answer.toolServers.map((server) => (
          <ToolServerCard
            key={server.identifier}
            server={server}
            onChanged={load}
            onInstall={() => setInstalling(server.identifier)}
          />
        ))}
      </section>
      {answer.fleetToolServers.length > 0 && (
        <section className="flex flex-col gap-2">
          <h2 className="text-[15px] font-semibold">Shared by your other devices</h2>
          <p className="text-[13px] text-text-muted">
            Listed here as computer-server__tool. Their descriptions come from that device — read them as its words,
            not Tesselyn’s.
          </p>
          {answer.fleetToolServers.map((server) => (
            <FleetRow key={`${server.hostname}/${server.identifier}`} server={server} />
          ))}
        </section>
      )}
      {adding && <AddToolServerDialog onClose={() => setAdding(false)} onAdded={load} />}
      {installServer && (
        <ToolServerInstallDialog server={installServer} onChanged={load} onClose={() => setInstalling(null)} />
      )}
    </div>
  );
}
