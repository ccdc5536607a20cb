// The applications-menu entry of an AppImage build; nothing elsewhere.
import { useEffect, useState } from "react";
import { appimageInApplicationsMenu, installedAsAppimage, setAppimageInApplicationsMenu } from "@/core/bridge/commands";
import { inWebView } from "@/core/bridge/host";
import { SectionCard } from "@/core/ui/small-parts";
import { Switch } from "@/core/ui/switch";

const rejectionText = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));
const orFalse = (asked: Promise<boolean>) => asked.then((answer) => answer === true, () => false);

export function ApplicationsMenuCard() {
  const [appImage, setAppImage] = useState(false);
  const [listed, setListed] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    if (!inWebView()) return;
    let shown = true;
    void (async () => {
      if (!(await orFalse(installedAsAppimage()))) return;
      const entry = await orFalse(appimageInApplicationsMenu());
      if (!shown) return;
      setListed(entry);
      setAppImage(true);
    })();
    return () => {
      shown = false;
    };
  }, []);
  if (!appImage) return null;
  const change = async (on: boolean) => {
    setError(null);
    setListed(on);
    try {
      await setAppimageInApplicationsMenu(on);
    } catch (failure) {
      setListed(!on);
      setError(rejectionText(failure));
    }
  };
  return (
    <SectionCard className="flex flex-col gap-1.5">
      <div className="flex items-center gap-4">
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <div className="text-[13px] font-medium">Show in the applications menu</div>
          <div className="text-xs text-text-muted">
            Lists Tesselyn in your launcher, so it opens like any installed app. Switching this off removes the entry and its icons again —
            nothing is left behind.
          </div>
        </div>
        <Switch look="toggle" checked={listed} onCheckedChange={(on) => void change(on)} aria-label="Show in the applications menu" />
      </div>
      {error && <div className="text-[11px] text-red">{error}</div>}
    </SectionCard>
  );
}
