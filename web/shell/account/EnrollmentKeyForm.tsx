// Enrolling this computer with a key made in the web application, instead of signing in.
import { useState, type ReactNode } from "react";
import { coordinatorUrl, webAppHost } from "@/core/product/productSettings";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";

function Field({ label, children }: { label: ReactNode; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1">
      <span className="text-[11px] text-text-faint">{label}</span>
      {children}
    </label>
  );
}

const fieldClass = "w-full rounded-[10px] border border-border bg-transparent px-3 py-[11px] text-[13px] outline-none focus:border-text-faint";

export function EnrollmentKeyForm({ onBack }: { onBack: () => void }) {
  const hostname = useAppStore((s) => s.status?.hostname ?? "");
  const enroll = useAppStore((s) => s.enroll);
  const [name, setName] = useState(hostname === "" ? "my-computer" : hostname);
  const [key, setKey] = useState("");
  const [coordinator, setCoordinator] = useState(coordinatorUrl);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const connect = () => {
    if (busy || key.trim() === "") return;
    setBusy(true);
    setError(null);
    void enroll(coordinator.trim(), key.trim(), name.trim(), (failure) => {
      setBusy(false);
      setError(failure);
    });
  };

  return (
    <div className="mt-2.5 flex w-80 flex-col gap-2.5" data-testid="enrollment-key-form">
      <Field label="Device name">
        <input className={fieldClass} value={name} onChange={(e) => setName(e.target.value)} />
      </Field>
      <Field label={`Enrollment key — mint one at ${webAppHost}`}>
        <input className={fieldClass} value={key} onChange={(e) => setKey(e.target.value)} autoComplete="off" spellCheck={false} />
      </Field>
      <Field label="Coordinator">
        <input className={fieldClass} value={coordinator} onChange={(e) => setCoordinator(e.target.value)} spellCheck={false} />
      </Field>
      <Button type="button" variant="main" size="form" disabled={busy || key.trim() === ""} onClick={connect}>
        {busy ? "Connecting…" : "Connect"}
      </Button>
      {error !== null && <div className="text-xs text-red">{error}</div>}
      <Button variant="faint" size="inline" onClick={onBack}>back to sign in</Button>
    </div>
  );
}
