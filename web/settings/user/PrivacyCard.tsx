// What this computer shares with the makers; a refused change puts its switch back.
import { useEffect, useState } from "react";
import { apiGetPrivacy, apiSetPrivacy } from "@/core/api/reporting";
import type { PrivacySettings } from "@/core/records/reporting";
import { isJsonObject } from "@/core/transport/errors";
import { Switch } from "@/core/ui/switch";
import { TitledSectionCard } from "@/core/ui/titled-section-card";

export const privacySwitches: readonly { key: keyof PrivacySettings; title: string; detail: string }[] = [
  {
    key: "shareUsageStatistics",
    title: "Share usage statistics",
    detail:
      "Which screens and features this computer uses, on which days, with the Tesselyn version and system, linked to your account once signed in. Never what you type, what a model says, file names, paths or device names.",
  },
  {
    key: "sendProblemReports",
    title: "Send problem reports automatically",
    detail:
      "Errors Tesselyn notices go to its developers with secrets, paths and names taken out. Off, nothing goes unless you report a problem yourself in Settings › Feedback.",
  },
];

const errorText = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

export function PrivacyCard() {
  const [settings, setSettings] = useState<PrivacySettings | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let shown = true;
    // An answer that is not an object leaves the card hidden, as a failed one does.
    apiGetPrivacy().then((answer) => shown && isJsonObject(answer) && setSettings(answer), () => undefined);
    return () => {
      shown = false;
    };
  }, []);

  if (!settings) return null;
  const change = async (key: keyof PrivacySettings, value: boolean) => {
    setError(null);
    // Only the switch that failed goes back: the other may have changed meanwhile.
    const before = settings[key];
    setSettings((now) => now && { ...now, [key]: value });
    try {
      const answer = await apiSetPrivacy({ [key]: value });
      if (isJsonObject(answer)) setSettings(answer);
    } catch (failure) {
      setSettings((now) => now && { ...now, [key]: before });
      setError(errorText(failure));
    }
  };
  return (
    <TitledSectionCard title="What this computer shares">
      <div className="flex flex-col gap-3">
        {privacySwitches.map(({ key, title, detail }) => (
          <div key={key} className="flex items-center gap-2.5">
            <div className="flex min-w-0 flex-1 flex-col">
              <div className="text-[13px] font-medium">{title}</div>
              <div className="text-xs text-text-muted">{detail}</div>
            </div>
            <Switch look="toggle" checked={settings[key] === true} onCheckedChange={(on) => void change(key, on)} aria-label={title} />
          </div>
        ))}
        {error && <div className="text-[11px] text-red">{error}</div>}
      </div>
    </TitledSectionCard>
  );
}
