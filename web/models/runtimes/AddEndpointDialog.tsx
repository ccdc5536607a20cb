// Adds an OpenAI-compatible server as a runtime of this device.
import { useState } from "react";
import { apiAddCustomProvider } from "@/core/api/runtimes";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { Checkbox } from "@/core/ui/checkbox";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/core/ui/dialog";
import { Input } from "@/core/ui/input";
import { Label } from "@/core/ui/label";
import { ErrorLine } from "@/core/ui/error-line";
import { useDialogSubmit } from "../parts/shared";

export const endpointDialects = [
  { value: "openai-chat", label: "OpenAI Chat Completions API" },
  { value: "openai-responses", label: "OpenAI Responses (Codex)" },
  { value: "anthropic-messages", label: "Anthropic Messages (Claude Code)" },
  { value: "openai-embeddings", label: "Embeddings" },
] as const;

/** Ticking appends the dialect, so the list keeps the order in which they were ticked. */
export const tickDialect = (dialects: readonly string[], dialect: string, ticked: boolean): string[] =>
  ticked ? (dialects.includes(dialect) ? [...dialects] : [...dialects, dialect]) : dialects.filter((d) => d !== dialect);

export function AddEndpointDialog({ onClose }: { onClose: () => void }) {
  const loadRuntimes = useAppStore((s) => s.loadRuntimes);
  const [name, setName] = useState("");
  const [address, setAddress] = useState("http://127.0.0.1:8000");
  const [key, setKey] = useState("");
  const [dialects, setDialects] = useState<string[]>(["openai-chat"]);
  const { busy, error, submit } = useDialogSubmit(onClose);
  const ready = !busy && name.trim() !== "" && address.trim() !== "" && dialects.length > 0;

  const add = () =>
    submit(async () => {
      await apiAddCustomProvider({ displayName: name, baseUrl: address, dialects, apiKey: key });
      await loadRuntimes();
    });

  return (
    <Dialog open onOpenChange={(open) => !open && !busy && onClose()}>
      <DialogContent className="sm:max-w-[30rem]">
        <DialogHeader>
          <DialogTitle>Add an endpoint</DialogTitle>
          <DialogDescription>Any OpenAI-compatible server on this machine or your network.</DialogDescription>
        </DialogHeader>
        <div className="flex flex-col gap-1.5">
          <Label htmlFor="endpoint-name">Name</Label>
          <Input id="endpoint-name" value={name} placeholder="Studio vLLM" onChange={(e) => setName(e.target.value)} />
        </div>
        <div className="flex flex-col gap-1.5">
          <Label htmlFor="endpoint-address">Address</Label>
          <Input id="endpoint-address" value={address} onChange={(e) => setAddress(e.target.value)} />
        </div>
        <div className="flex flex-col gap-1.5">
          <Label htmlFor="endpoint-key">API key (optional)</Label>
          <Input id="endpoint-key" type="password" autoComplete="off" value={key} onChange={(e) => setKey(e.target.value)} />
        </div>
        <fieldset className="flex flex-col gap-2">
          <legend className="mb-1.5 text-sm font-medium">It speaks</legend>
          {endpointDialects.map((dialect) => (
            <label key={dialect.value} className="flex items-center gap-2 text-[13px]">
              <Checkbox
                checked={dialects.includes(dialect.value)}
                onCheckedChange={(ticked) => setDialects((list) => tickDialect(list, dialect.value, ticked === true))}
              />
              {dialect.label}
            </label>
          ))}
        </fieldset>
        <ErrorLine text={error} />
        <DialogFooter>
          <Button variant="outline" disabled={busy} onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={!ready} onClick={() => void add()}>
            Add
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
