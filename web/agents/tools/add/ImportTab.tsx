import { useState } from "react";
import { apiImportToolServers, apiScanImports } from "@/core/api/toolServers";
import { errorMessageOr } from "@/core/display/errors";
import type { ImportCandidate, ImportScan } from "@/core/records/toolServers";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { Checkbox } from "@/core/ui/checkbox";
import { cn } from "@/core/ui/cn";
import { launchText } from "../status";

const choosable = (candidate: ImportCandidate) => candidate.refusal === "" && !candidate.alreadyAdded;

function packageLine(candidate: ImportCandidate): string {
  const found = candidate.package;
  if (!found) return "";
  let text = `${found.identifier} ${found.version}`;
  if (candidate.pinnedNow) text += " — pinned to today's version";
  if (candidate.installCommand && !candidate.installed) text += ` · installs with ${candidate.installCommand}`;
  return text;
}

function CandidateRow({
  candidate,
  selected,
  refusedNow,
  onToggle,
}: {
  candidate: ImportCandidate;
  selected: boolean;
  refusedNow: string | undefined;
  onToggle: (on: boolean) => void;
}) {
  const launch = launchText(candidate.transport);
  const packageText = packageLine(candidate);
  const reason = candidate.refusal || refusedNow;
  return (
    <div
      className={cn("flex items-start gap-3 rounded-lg border p-3", !choosable(candidate) && "opacity-60")}
      data-testid={`candidate-${candidate.identifier}`}
    >
      <Checkbox
        aria-label={candidate.name}
        className="mt-0.5"
        checked={selected}
        disabled={!choosable(candidate)}
        onCheckedChange={(checked) => onToggle(checked === true)}
      />
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <div className="flex flex-wrap items-center gap-2">
          <span className="text-[13px] font-medium">{candidate.name}</span>
          <Badge variant="outline">{candidate.client}</Badge>
          {candidate.alreadyAdded && <span className="text-xs text-text-muted">Already added</span>}
          {candidate.disabled && <span className="text-xs text-text-muted">Off in {candidate.client}</span>}
        </div>
        <p className="truncate font-mono text-[11px]" title={launch}>
          {launch}
        </p>
        {packageText && <p className="text-[11px] text-text-muted">{packageText}</p>}
        {/* Texts may repeat: a line is known by its place. */}
        {candidate.warnings.map((warning, index) => (
          <p key={index} className="text-xs text-amber">
            {warning}
          </p>
        ))}
        {reason && <p className="text-xs text-red">{reason}</p>}
        <p className="text-[11px] text-text-faint">{candidate.path}</p>
      </div>
    </div>
  );
}

// Finds the MCP servers other applications of this device are configured with, and imports the
// chosen ones.
export function ImportTab({ onAdded }: { onAdded: () => void }) {
  const [scan, setScan] = useState<ImportScan | null>(null);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [refused, setRefused] = useState<Record<string, string>>({});

  async function rescan() {
    setScan(await apiScanImports());
    setSelected(new Set());
  }

  async function run(action: () => Promise<void>) {
    setBusy(true);
    setFailure(null);
    try {
      await action();
    } catch (error) {
      setFailure(errorMessageOr(error, "the daemon refused the request"));
    } finally {
      setBusy(false);
    }
  }

  const scanNow = () =>
    run(async () => {
      setSelected(new Set());
      setRefused({});
      await rescan();
    });

  const importSelected = () =>
    run(async () => {
      const result = await apiImportToolServers([...selected]);
      setRefused(result.refused);
      onAdded();
      await rescan();
    });

  const toggle = (identifier: string, on: boolean) =>
    setSelected((now) => {
      const next = new Set(now);
      if (on) next.add(identifier);
      else next.delete(identifier);
      return next;
    });

  return (
    <div className="flex flex-col gap-3">
      <p className="text-xs text-text-muted">
        Reads the MCP servers Claude Desktop, Claude Code, Cursor, VS Code and Codex already have on this device.
        Nothing runs until an agent uses it; a server started with npx or uvx is installed once, pinned, instead.
      </p>
      <Button variant="outline" className="w-fit" disabled={busy} onClick={() => void scanNow()}>
        {scan ? "Scan again" : "Scan this device"}
      </Button>
      {failure && <p className="text-xs text-red">{failure}</p>}
      {/* Texts may repeat: a line is known by its place. */}
      {scan?.notes.map((note, index) => (
        <p key={index} className="text-xs text-text-muted">
          {note}
        </p>
      ))}
      {scan && scan.candidates.length === 0 && (
        <p className="text-xs text-text-muted">No MCP servers configured in those apps.</p>
      )}
      {scan?.candidates.map((candidate) => (
        <CandidateRow
          key={candidate.identifier}
          candidate={candidate}
          selected={selected.has(candidate.identifier)}
          refusedNow={refused[candidate.identifier]}
          onToggle={(on) => toggle(candidate.identifier, on)}
        />
      ))}
      {scan && scan.candidates.length > 0 && (
        <Button className="w-fit" disabled={busy || selected.size === 0} onClick={() => void importSelected()}>
          {selected.size > 0 ? `Import ${selected.size} selected` : "Import selected"}
        </Button>
      )}
    </div>
  );
}
