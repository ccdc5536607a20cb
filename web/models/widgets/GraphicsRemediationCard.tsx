// What to install so that the native engine build can use this machine's graphics card.
import { useState } from "react";
import type { GraphicsRemediation } from "@/core/records/setup";
import { copyText } from "@/core/host/clipboard";
import { openUrl } from "@/core/host/opener";
import { Button } from "@/core/ui/button";
import { SectionCard } from "@/core/ui/small-parts";

export function GraphicsRemediationCard({ remediation }: { remediation: GraphicsRemediation }) {
  const [copied, setCopied] = useState<string | null>(null);
  const link = remediation.vendorInstallerUrl || remediation.downloadUrl;
  const command = remediation.packageManagerCommand;

  const copy = async () => setCopied((await copyText(command)) ? "copied" : "could not copy");

  return (
    <SectionCard>
      <div className="text-[11px] font-medium text-amber">Graphics</div>
      <div className="text-[13px]">{remediation.summary}</div>
      {(link !== "" || command !== "") && (
        <div className="mt-2.5 flex flex-col gap-2">
          {link !== "" && (
            <div>
              <Button type="button" variant="boxed" size="snug" onClick={() => void openUrl(link)}>
                Open the installer page
              </Button>
            </div>
          )}
          {command !== "" && (
            <div className="flex items-center gap-2">
              <code className="min-w-0 flex-1 rounded-md border bg-background px-2.5 py-1.5 font-mono text-xs break-all">{command}</code>
              <Button type="button" variant="boxed" size="snug" onClick={() => void copy()}>
                Copy
              </Button>
              {copied !== null && <span className="text-[11px] text-text-faint">{copied}</span>}
            </div>
          )}
        </div>
      )}
      {remediation.requiresRestart && <div className="mt-1 text-[11px] text-text-faint">a restart may be needed once this is installed</div>}
    </SectionCard>
  );
}
