// Ports this device publishes to the space, the others it offers, and a form to publish one.
import { useState } from "react";
import { PlusIcon, XIcon } from "lucide-react";
import { apiPublishPort, apiUnpublishPort } from "@/core/api/tunnels";
import { errorMessageOr } from "@/core/display/errors";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { Input } from "@/core/ui/input";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/core/ui/table";
import { ErrorLine } from "@/core/ui/error-line";
import { AccessCard } from "../access/AccessCard";

const PUBLISHED_PREFIX = "published:";

/** The port text keeps only digits; publishing takes a whole number from 1 to 65535. */
export const portDigits = (typed: string) => typed.replace(/\D/g, "");

export function portToPublish(digits: string): number | null {
  const port = Number(digits);
  return digits !== "" && Number.isInteger(port) && port >= 1 && port <= 65_535 ? port : null;
}

export function PortsOfferedCard() {
  const tunnels = useAppStore((s) => s.tunnels);
  const [port, setPort] = useState("");
  const [label, setLabel] = useState("");
  const [error, setError] = useState<string | null>(null);
  const published = tunnels?.published ?? [];
  const offered = (tunnels?.offered ?? []).filter((entry) => !entry.identifier.startsWith(PUBLISHED_PREFIX));
  const reload = () => useAppStore.getState().loadTunnels();

  const publish = async () => {
    setError(null);
    const number = portToPublish(port);
    if (number === null) {
      setError("a port is a whole number from 1 to 65535");
      return;
    }
    try {
      await apiPublishPort(number, label.trim());
      setPort("");
      setLabel("");
    } catch (failure) {
      setError(errorMessageOr(failure, "could not publish the port"));
      return;
    }
    await reload();
  };
  const stopOffering = async (number: number) => {
    try {
      await apiUnpublishPort(number);
    } catch (failure) {
      setError(errorMessageOr(failure, "could not stop offering the port"));
    }
    await reload();
  };

  return (
    <AccessCard
      title="Ports this device offers"
      description="A port published here can be opened from your space’s other devices — a staging site, a dashboard. Servers an agent starts in a session are offered on their own, while it runs."
    >
      {(published.length > 0 || offered.length > 0) && (
        <Table>
          <TableHeader>
            <TableRow>
              <TableHead>Port</TableHead>
              <TableHead>What</TableHead>
              <TableHead className="w-10" />
            </TableRow>
          </TableHeader>
          <TableBody>
            {published.map((entry) => (
              <TableRow key={`published-${entry.port}`}>
                <TableCell className="font-mono text-xs">{entry.port}</TableCell>
                <TableCell>{entry.label || "—"}</TableCell>
                <TableCell>
                  <Button variant="ghost" size="icon-xs" title="Stop offering it" aria-label="Stop offering it" onClick={() => void stopOffering(entry.port)}>
                    <XIcon />
                  </Button>
                </TableCell>
              </TableRow>
            ))}
            {offered.map((entry) => (
              <TableRow key={entry.identifier}>
                <TableCell className="font-mono text-xs">{entry.port}</TableCell>
                <TableCell className="text-text-muted">{entry.label}</TableCell>
                <TableCell />
              </TableRow>
            ))}
          </TableBody>
        </Table>
      )}
      <div className="flex gap-2">
        <Input
          className="w-28 font-mono text-xs"
          placeholder="3000"
          inputMode="numeric"
          aria-label="Port"
          value={port}
          onChange={(event) => setPort(portDigits(event.target.value))}
        />
        <Input placeholder="staging preview" aria-label="What it is" value={label} onChange={(event) => setLabel(event.target.value)} />
        <Button variant="outline" disabled={port === ""} onClick={() => void publish()}>
          <PlusIcon />
          Publish
        </Button>
      </div>
      <ErrorLine text={error} />
    </AccessCard>
  );
}
