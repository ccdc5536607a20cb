// Every model the user's devices can serve, under the name any agent reaches it by through the
// gateway, with the gateway's two base addresses and filters by state, device, agent and name.
import { lazy, memo, Suspense, useCallback, useEffect, useMemo, useState } from "react";
import { EllipsisIcon, SearchIcon } from "lucide-react";
import { agentDisplayName } from "@/core/display/vocabulary";
import type { GatewayModel } from "@/core/records/gateway";
import { useAppStore } from "@/core/store";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { Card, CardContent } from "@/core/ui/card";
import { copyText } from "@/core/host/clipboard";
import { CopyField } from "@/core/ui/copy";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from "@/core/ui/dropdown-menu";
import { Input } from "@/core/ui/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/core/ui/select";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/core/ui/table";
import { windowedRow, useWindowedRows } from "@/core/ui/windowed-rows";
import { directoryAgents, directoryDevices, directoryRows, initialFilters, worksWithText, type DirectoryFilters, type DirectoryScope } from "./directory";

// The agents' dialog is fetched only when the user asks for it.
const UseModelWithAgentDialog = lazy(async () => ({
  default: (await import("@/agents/use-model/UseModelWithAgentDialog")).UseModelWithAgentDialog,
}));

/** What the dialog opens with: an agent and a model, either left for the user to choose. */
interface AgentUse {
  agent?: string;
  model?: string;
}

const scopes: { value: DirectoryScope; label: string }[] = [
  { value: "running", label: "Running now" },
  { value: "devices", label: "On your devices" },
  { value: "everything", label: "Including downloadable" },
];

const agentChoices = [
  { value: "all", label: "Works with anything" },
  ...directoryAgents.map((agent) => ({ value: agent, label: `Works with ${agentDisplayName(agent)}` })),
];

function FilterSelect({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: string;
  options: { value: string; label: string }[];
  onChange: (value: string) => void;
}) {
  return (
    <Select value={value} onValueChange={onChange}>
      <SelectTrigger aria-label={label}>
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        {options.map((option) => (
          <SelectItem key={option.value} value={option.value}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

export function ModelDirectoryTable() {
  const directory = useAppStore((state) => state.modelDirectory);
  const availability = useAppStore((state) => state.modelsAvailability);
  const loadModels = useAppStore((state) => state.loadModels);
  const [filters, setFilters] = useState<DirectoryFilters>(initialFilters);
  const [agentUse, setAgentUse] = useState<AgentUse | null>(null);
  // After the row's menu has closed, so that the dialog takes the focus from it.
  const openAgentUse = useCallback((use: AgentUse) => void setTimeout(() => setAgentUse(use), 0), []);
  const change = (partial: Partial<DirectoryFilters>) => setFilters((was) => ({ ...was, ...partial }));
  const all = directory?.models;
  const rows = useMemo(() => directoryRows(all ?? [], filters), [all, filters]);
  const devices = useMemo(() => directoryDevices(all ?? []), [all]);

  useEffect(() => {
    if (availability !== "ready") void loadModels();
  }, [availability, loadModels]);

  if (availability === "missing") {
    return (
      <div className="text-[13px] text-text-muted">
        This device’s Tesselyn is older than the model directory — update it to see your fleet’s models by name.
      </div>
    );
  }

  return (
    <div className="flex flex-col gap-4">
      {directory && (
        <Card className="py-4">
          <CardContent className="grid grid-cols-1 gap-4 px-4 md:grid-cols-2">
            <GatewayAddress label="OpenAI-compatible base URL" value={directory.gateway.openAiBaseUrl} note="Codex, OpenCode, Continue, Cline, most tools" />
            <GatewayAddress label="Anthropic base URL" value={directory.gateway.anthropicBaseUrl} note="Claude Code and Anthropic SDKs" />
          </CardContent>
        </Card>
      )}
      <div className="flex flex-wrap items-center gap-2">
        <div className="relative min-w-[200px] flex-1">
          <SearchIcon className="pointer-events-none absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-text-faint" />
          <Input className="pl-8" placeholder="Search models" value={filters.search} onChange={(event) => change({ search: event.target.value })} />
        </div>
        <FilterSelect label="Scope" value={filters.scope} options={scopes} onChange={(scope) => change({ scope: scope as DirectoryScope })} />
        <FilterSelect
          label="Device"
          value={filters.device}
          options={[{ value: "all", label: "All devices" }, ...devices.map((device) => ({ value: device, label: device || "Unnamed device" }))]}
          onChange={(device) => change({ device })}
        />
        <FilterSelect label="Agent" value={filters.agent} options={agentChoices} onChange={(agent) => change({ agent })} />
        <Button variant="outline" onClick={() => setAgentUse({})}>
          Use with an agent
        </Button>
      </div>
      <Table>
        <TableHeader>
          <TableRow>
            <TableHead>Model</TableHead>
            <TableHead>Runtime</TableHead>
            <TableHead>State</TableHead>
            <TableHead>Works with</TableHead>
            <TableHead className="w-10" />
          </TableRow>
        </TableHeader>
        <DirectoryRows rows={rows} openAgentUse={openAgentUse} emptyText={availability === "loading" ? "Reading your fleet…" : "No model matches."} />
      </Table>
      {agentUse && (
        <Suspense fallback={null}>
          <UseModelWithAgentDialog initialAgent={agentUse.agent} initialModel={agentUse.model} onClose={() => setAgentUse(null)} />
        </Suspense>
      )}
    </div>
  );
}

function GatewayAddress({ label, value, note }: { label: string; value: string; note: string }) {
  return (
    <div className="flex min-w-0 flex-col gap-1.5">
      <div className="text-xs font-medium">{label}</div>
      <CopyField value={value} />
      <div className="text-[11px] text-text-faint">{note}</div>
    </div>
  );
}

function stateText(row: GatewayModel): string {
  if (!row.online) return "offline";
  if (row.state === "loading") return "loading…";
  return row.state;
}

/** Every row is one line high, so that only the rows in view need to be rendered; measured once drawn. */
const ROW_HEIGHT = 42;

function DirectoryRows({ rows, openAgentUse, emptyText }: { rows: GatewayModel[]; openAgentUse: (use: AgentUse) => void; emptyText: string }) {
  const { anchor, window } = useWindowedRows<HTMLTableSectionElement>(rows.length, ROW_HEIGHT);
  return (
    <TableBody ref={anchor}>
      {rows.length === 0 ? (
        <TableRow>
          <TableCell colSpan={5} className="py-6 text-center text-[13px] text-text-muted">
            {emptyText}
          </TableCell>
        </TableRow>
      ) : (
        <>
          {window.before > 0 && <tr aria-hidden style={{ height: window.before }} />}
          {rows.slice(window.start, window.end).map((row) => (
            <DirectoryRow key={`${row.node}\u0000${row.runtime}\u0000${row.name}`} row={row} openAgentUse={openAgentUse} />
          ))}
          {window.after > 0 && <tr aria-hidden style={{ height: window.after }} />}
        </>
      )}
    </TableBody>
  );
}

const DirectoryRow = memo(function DirectoryRow({ row, openAgentUse }: { row: GatewayModel; openAgentUse: (use: AgentUse) => void }) {
  const live = row.state === "serving" && row.online;
  return (
    <TableRow {...windowedRow} className="whitespace-nowrap" style={{ height: ROW_HEIGHT, opacity: row.online ? undefined : 0.6 }} data-testid="directory-row">
      <TableCell className="max-w-[320px] truncate font-mono text-xs" title={row.name}>
        {row.name}
      </TableCell>
      <TableCell>
        {row.cloud ? <Badge variant="secondary">{`cloud · ${row.runtimeDisplayName}`}</Badge> : row.runtimeDisplayName}
      </TableCell>
      <TableCell>
        <span className="inline-flex items-center gap-1.5">
          <span className="size-1.5 rounded-full" style={{ background: live ? "var(--online)" : "var(--text-faint)" }} />
          {stateText(row)}
        </span>
      </TableCell>
      <TableCell title={row.worksWith.map(agentDisplayName).join(", ")}>{worksWithText(row.worksWith)}</TableCell>
      <TableCell>
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="icon-xs" title="Actions" aria-label="Actions">
              <EllipsisIcon />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            <DropdownMenuItem onSelect={() => void copyText(row.name)}>Copy name</DropdownMenuItem>
            {row.state === "serving" && row.worksWith.length > 0 && (
              <>
                <DropdownMenuSeparator />
                {row.worksWith.map((agent) => (
                  <DropdownMenuItem key={agent} onSelect={() => openAgentUse({ agent, model: row.name })}>
                    {`Use with ${agentDisplayName(agent)}…`}
                  </DropdownMenuItem>
                ))}
              </>
            )}
          </DropdownMenuContent>
        </DropdownMenu>
      </TableCell>
    </TableRow>
  );
});
