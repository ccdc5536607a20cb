// A runtime's address, key and context length on this device. The key is never shown back: the
// field starts empty and says whether one is set.
import { useState, type ReactNode } from "react";
import { apiUpdateProvider, type ProviderChanges } from "@/core/api/runtimes";
import type { Provider } from "@/core/records/runtimes";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/core/ui/dialog";
import { Input } from "@/core/ui/input";
import { Label } from "@/core/ui/label";
import { openUrl } from "@/core/host/opener";
import { ErrorLine } from "@/core/ui/error-line";
import { useDialogSubmit } from "../parts/shared";
import { digitsOnly, hintParts, initialFields, runtimeSettings, settingsChanges, type SettingsFields } from "./settingsForm";

function Hint({ hint }: { hint: string }) {
  return (
    <p className="text-xs text-text-muted">
      {hintParts(hint).map((part, index) =>
        "link" in part ? (
          <Button key={index} type="button" variant="underlined" size="flow" onClick={() => void openUrl(part.link)}>
            {part.label}
          </Button>
        ) : (
          <span key={index}>{part.text}</span>
        ),
      )}
    </p>
  );
}

function Field({ id, label, children }: { id: string; label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <Label htmlFor={id}>{label}</Label>
      {children}
    </div>
  );
}

export function RuntimeSettingsDialog({ runtime, onClose }: { runtime: Provider; onClose: () => void }) {
  const loadRuntimes = useAppStore((s) => s.loadRuntimes);
  const settings = runtimeSettings(runtime);
  const [initial] = useState(() => initialFields(settings));
  const [fields, setFields] = useState<SettingsFields>(initial);
  const { busy: saving, error, submit } = useDialogSubmit(onClose);
  const cloud = runtime.runtimeClass === "cloud";
  const change = (key: keyof SettingsFields, value: string) => setFields((f) => ({ ...f, [key]: value }));

  const save = (changes: ProviderChanges) =>
    submit(async () => {
      await apiUpdateProvider(runtime.name, changes);
      await loadRuntimes();
    });

  const address = settings.address && (
    <Field key="address" id="runtime-address" label={settings.address.label}>
      <Input
        id="runtime-address"
        value={fields.address}
        placeholder={settings.address.defaultValue}
        onChange={(e) => change("address", e.target.value)}
      />
    </Field>
  );
  const key = settings.key && (
    <Field key="key" id="runtime-key" label={settings.key.label}>
      <Input
        id="runtime-key"
        type="password"
        autoComplete="off"
        autoFocus={cloud}
        value={fields.key}
        placeholder={settings.key.set ? "A key is set — type to replace it" : "None set"}
        onChange={(e) => change("key", e.target.value)}
      />
      {settings.key.hint !== "" && <Hint hint={settings.key.hint} />}
    </Field>
  );

  return (
    <Dialog open onOpenChange={(open) => !open && !saving && onClose()}>
      <DialogContent className="sm:max-w-[30rem]">
        <DialogHeader>
          <DialogTitle>{`${runtime.displayName} settings`}</DialogTitle>
          <DialogDescription>Changed on this device only.</DialogDescription>
        </DialogHeader>
        {cloud ? [key, address] : [address, key]}
        {settings.context && (
          <Field id="runtime-context" label={settings.context.label}>
            <Input
              id="runtime-context"
              inputMode="numeric"
              value={fields.context}
              placeholder={`${settings.context.defaultValue} (Tesselyn's default, never more than a model takes)`}
              onChange={(e) => change("context", digitsOnly(e.target.value))}
            />
          </Field>
        )}
        <ErrorLine text={error} />
        <DialogFooter>
          {settings.key?.set && (
            <Button variant="ghost" className="mr-auto" disabled={saving} onClick={() => void save({ apiKey: "" })}>
              Remove key
            </Button>
          )}
          <Button variant="outline" disabled={saving} onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={saving} onClick={() => void save(settingsChanges(settings, initial, fields))}>
            Save
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
