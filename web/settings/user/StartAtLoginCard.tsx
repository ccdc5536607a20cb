// Whether the program starts in the tray at login; only inside the desktop window.
import { useEffect, useState } from "react";
import { setStartAtLogin, startAtLoginEnabled } from "@/core/bridge/commands";
import { FaintNote, SectionCard } from "@/core/ui/small-parts";
import { Button } from "@/core/ui/button";

const rejectionText = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

export function StartAtLoginCard() {
  const [on, setOn] = useState<boolean | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let shown = true;
    startAtLoginEnabled().then((enabled) => shown && setOn(enabled === true), () => undefined);
    return () => {
      shown = false;
    };
  }, []);
  if (on === null) return null;
  const toggle = async () => {
    setError(null);
    try {
      setOn((await setStartAtLogin(!on)) === true);
    } catch (failure) {
      setError(rejectionText(failure));
    }
  };
  return (
    <SectionCard className="flex flex-col gap-1.5">
      <div className="flex items-start gap-4">
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <FaintNote text="Open Tesselyn when you log in" />
          <div className="text-[13px] text-text-muted">
            Tesselyn runs while the app is open or in the tray, and stops when you quit it. With this on, it starts in the tray when you
            log in, so your other devices can reach this computer.
          </div>
        </div>
        <Button type="button" variant="boxed" size="snug" onClick={() => void toggle()}>{on ? "Turn off" : "Turn on"}</Button>
      </div>
      {error && <div className="mt-2 text-[11px] text-red">{error}</div>}
    </SectionCard>
  );
}
