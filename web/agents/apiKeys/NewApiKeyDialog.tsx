import { useState } from "react";
import { apiCreateGatewayKey } from "@/core/api/gateway";
import { errorMessageOr } from "@/core/display/errors";
import type { GatewayScope } from "@/core/records/gateway";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { Checkbox } from "@/core/ui/checkbox";
import { CopyField } from "@/core/ui/copy";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/core/ui/dialog";
import { Input } from "@/core/ui/input";
import { Label } from "@/core/ui/label";
import { offeredChoice } from "@/core/ui/native-select";
import { ChoiceSelect } from "../shared/ChoiceSelect";
import { revokeUnseenKey, useStillShown } from "../shared/unseenKeys";
import { scopeEntries, toggleScope } from "./scopes";

const noModel = "none";

/** Models a key may answer with by default: every model the directory lists as serving. */
export function defaultModelChoices(models: readonly { name: string; state: string }[]): string[] {
  return models.filter((model) => model.state === "serving").map((model) => model.name);
}

// Creates a key and shows its secret once. The secret lives only in this dialog's state, which
// unmounting drops: closing the dialog in any way forgets it. It cannot close while the key is
// being made, and a key that arrives after it went anyway is revoked.
export function NewApiKeyDialog({ onClose }: { onClose: () => void }) {
  const directory = useAppStore((state) => state.modelDirectory);
  const [label, setLabel] = useState("");
  const [scopes, setScopes] = useState<GatewayScope[]>(["models"]);
  const [defaultModel, setDefaultModel] = useState(noModel);
  const [failure, setFailure] = useState<string | null>(null);
  const [creating, setCreating] = useState(false);
  const [secret, setSecret] = useState<string | null>(null);
  const stillShown = useStillShown();
  const choices = defaultModelChoices(directory?.models ?? []);
  // A model that stopped serving is no longer offered: the select shows "None", and so it sends.
  const shownModel = offeredChoice(defaultModel, choices, noModel);
  const canCreate = label.trim() !== "" && scopes.length > 0 && !creating;
  const close = () => {
    if (!creating) onClose();
  };

  async function create() {
    setFailure(null);
    setCreating(true);
    try {
      const created = await apiCreateGatewayKey({
        label,
        scopes,
        ...(shownModel === noModel ? {} : { defaultModel: shownModel }),
      });
      if (!stillShown()) return void revokeUnseenKey(created.key.identifier);
      setSecret(created.secret);
      void useAppStore.getState().loadGatewayKeys();
    } catch (error) {
      if (stillShown()) setFailure(errorMessageOr(error, "could not create the key"));
    } finally {
      if (stillShown()) setCreating(false);
    }
  }

  return (
    <Dialog open onOpenChange={(open) => !open && close()}>
      <DialogContent className="sm:max-w-[30rem]" showCloseButton={!creating}>
        {secret === null ? (
          <>
            <DialogHeader>
              <DialogTitle>New API key</DialogTitle>
              <DialogDescription>Name it for what will hold it, so you know which to revoke.</DialogDescription>
            </DialogHeader>
            <div className="flex flex-col gap-2">
              <Label htmlFor="new-key-name">Name</Label>
              <Input
                id="new-key-name"
                placeholder="Continue in VS Code"
                value={label}
                onChange={(event) => setLabel(event.target.value)}
              />
            </div>
            <div className="flex flex-col gap-2">
              <Label>It may use</Label>
              {scopeEntries.map((entry) => (
                <label key={entry.value} className="flex items-start gap-2">
                  <Checkbox
                    aria-label={entry.label}
                    className="mt-0.5"
                    checked={scopes.includes(entry.value)}
                    onCheckedChange={(checked) => setScopes((now) => toggleScope(now, entry.value, checked === true))}
                  />
                  <span className="flex flex-col">
                    <span className="text-sm">{entry.label}</span>
                    <span className="text-xs text-text-muted">{entry.detail}</span>
                  </span>
                </label>
              ))}
            </div>
            <div className="flex flex-col gap-2">
              <Label>Default model</Label>
              <ChoiceSelect label="Default model" value={shownModel} onChange={setDefaultModel} className="font-mono text-xs">
                <option value={noModel}>None — the tool names the model</option>
                {choices.map((name) => (
                  <option key={name} value={name}>
                    {name}
                  </option>
                ))}
              </ChoiceSelect>
              <p className="text-[11px] text-text-faint">
                Answers requests for a model your fleet does not have — for tools that insist on their own model names.
              </p>
            </div>
            {scopes.includes("fleet") && (
              <div className="rounded-md border border-amber/40 bg-amber/10 px-3 py-2 text-xs text-amber">
                Fleet control lets the tool start and stop models on every device.
              </div>
            )}
            {failure && <p className="text-xs text-red">{failure}</p>}
            <DialogFooter>
              <Button variant="outline" disabled={creating} onClick={close}>
                Cancel
              </Button>
              <Button disabled={!canCreate} onClick={() => void create()}>
                Create key
              </Button>
            </DialogFooter>
          </>
        ) : (
          <>
            <DialogHeader>
              <DialogTitle>Your new key</DialogTitle>
              <DialogDescription>
                Copy it now — Tesselyn keeps only a fingerprint of it and cannot show it again.
              </DialogDescription>
            </DialogHeader>
            <CopyField value={secret} multiline />
            <DialogFooter>
              <Button onClick={onClose}>Done</Button>
            </DialogFooter>
          </>
        )}
      </DialogContent>
    </Dialog>
  );
}
