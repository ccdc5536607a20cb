// Who this device belongs to and what it runs.
import type { ReactNode } from "react";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { FaintNote, SectionCard } from "@/core/ui/small-parts";
import { useAppVersion } from "@/core/host/appVersion";

function Field({ label, value, mono = false }: { label: string; value?: string; mono?: boolean }) {
  return (
    <div className="flex min-w-0 flex-col gap-0.5">
      <FaintNote text={label} />
      <div className={mono ? "truncate font-mono text-[13px] text-text-muted" : "truncate text-[13px] text-text-muted"}>{value || "—"}</div>
    </div>
  );
}

const Row = ({ children }: { children: ReactNode }) => <div className="grid grid-cols-3 gap-4">{children}</div>;

export function AccountCard() {
  const status = useAppStore((s) => s.status);
  const version = useAppVersion();
  const account = status?.accountName ?? "";
  return (
    <SectionCard className="flex flex-col gap-3">
      <div className="flex flex-col gap-0.5">
        <FaintNote text="Account" />
        <div className="text-[15px] font-medium">{account || "not signed in"}</div>
      </div>
      {account === "" && (
        <div className="flex items-center gap-4">
          <div className="flex-1 text-xs text-text-muted">This device is connected with an enrollment key and attached to no account.</div>
          <Button type="button" variant="main" size="form" className="w-40" onClick={() => useAppStore.getState().setContinueWithoutAccount(false)}>
            Sign in
          </Button>
        </div>
      )}
      <Row>
        <Field label="This device" value={status?.hostname} />
        <Field label="Role" value={status?.role === "client" ? "use only" : "serve and use"} />
        <Field label="Overlay address" value={status?.overlayAddress} mono />
      </Row>
      <Row>
        <Field label="App version" value={version} />
        <Field label="Daemon version" value={status?.daemonVersion} />
        <div />
      </Row>
    </SectionCard>
  );
}
