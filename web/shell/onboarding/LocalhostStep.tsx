// Step 3: web servers of sessions are offered to the other devices; other ports are published here.
import { useState } from "react";
import { apiPublishPort } from "@/core/api/tunnels";
import { errorMessageOr } from "@/core/display/errors";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { Input } from "@/core/ui/input";
import { useOneAtATime } from "@/core/ui/one-at-a-time";
import { ErrorLine } from "@/core/ui/error-line";
import { parsePort, portDigits, PORT_RANGE_TEXT, publishedText, sessionsReachable } from "./guideReadiness";
import { SetupGuideStep } from "./SetupGuideStep";

export function LocalhostStep({ number }: { number: number }) {
  const sessions = useAppStore((s) => s.sessions);
  const tunnels = useAppStore((s) => s.tunnels);
  const published = tunnels?.published ?? [];
  const loadTunnels = useAppStore((s) => s.loadTunnels);
  const [port, setPort] = useState("");
  const [label, setLabel] = useState("");
  const [failure, setFailure] = useState<string | null>(null);
  const publishing = useOneAtATime();
  const ready = sessions !== null && sessionsReachable(sessions);

  const publish = () =>
    publishing.run(async () => {
      setFailure(null);
      const number = parsePort(port);
      if (number === null) return setFailure(PORT_RANGE_TEXT);
      const sent = { port, label };
      try {
        await apiPublishPort(number, label.trim());
      } catch (error) {
        return setFailure(errorMessageOr(error, "could not publish the port"));
      }
      // Only what was published goes; inputs changed meanwhile stay.
      setPort((now) => (now === sent.port ? "" : now));
      setLabel((now) => (now === sent.label ? "" : now));
      await loadTunnels();
    });

  return (
    <SetupGuideStep
      number={number}
      ready={ready}
      title="Open this computer's localhost from anywhere"
      description="A web server an agent starts in a session — a dev server, a preview — is offered to your other devices while it runs, and opens there as if it were local. Nothing else is, unless you publish its port here."
    >
      {!ready && <div className="text-xs text-text-faint">Ready once step 1 is.</div>}
      {published.length > 0 && <div className="text-xs text-text-muted">Published: {publishedText(published)}</div>}
      <div className="flex items-center gap-2">
        <Input
          className="w-28 font-mono text-xs md:text-xs"
          placeholder="3000"
          inputMode="numeric"
          aria-label="Port"
          value={port}
          onChange={(e) => setPort(portDigits(e.target.value))}
        />
        <Input
          className="text-xs md:text-xs"
          placeholder="what it is (optional)"
          aria-label="Label"
          value={label}
          onChange={(e) => setLabel(e.target.value)}
        />
        <Button variant="outline" size="sm" disabled={port === "" || publishing.busy} onClick={() => void publish()}>
          Publish a port
        </Button>
      </div>
      <ErrorLine text={failure} />
    </SetupGuideStep>
  );
}
