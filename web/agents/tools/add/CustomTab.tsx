import { useState } from "react";
import { apiAddToolServer, type CustomTransport } from "@/core/api/toolServers";
import { errorMessageOr } from "@/core/display/errors";
import { Button } from "@/core/ui/button";
import { Input } from "@/core/ui/input";
import { Label } from "@/core/ui/label";
import { Textarea } from "@/core/ui/textarea";
import { parseLines, parsePairs } from "./parsers";

type Kind = "stdio" | "http";


/** The custom body from the typed fields; values go as parsed, only into this request. */
export function customTransport(
  kind: Kind,
  fields: { command: string; argumentsText: string; environmentText: string; url: string; headersText: string },
): CustomTransport {
  return kind === "stdio"
    ? {
        type: "stdio",
        command: fields.command.trim(),
        arguments: parseLines(fields.argumentsText),
        environment: parsePairs(fields.environmentText, "="),
      }
    : { type: "http", url: fields.url.trim(), headers: parsePairs(fields.headersText, ":") };
}

// A tool server typed in by hand: a program to run, or the address of a remote MCP endpoint.
export function CustomTab({ onAdded }: { onAdded: () => void }) {
  const [kind, setKind] = useState<Kind>("stdio");
  const [name, setName] = useState("");
  const [command, setCommand] = useState("");
  const [argumentsText, setArgumentsText] = useState("");
  const [environmentText, setEnvironmentText] = useState("");
  const [url, setUrl] = useState("");
  const [headersText, setHeadersText] = useState("");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const target = kind === "stdio" ? command : url;
  const disabled = busy || name.trim() === "" || target.trim() === "";

  async function add() {
    setBusy(true);
    setFailure(null);
    try {
      const transport = customTransport(kind, { command, argumentsText, environmentText, url, headersText });
      await apiAddToolServer({ custom: { displayName: name.trim(), transport } });
      onAdded();
    } catch (error) {
      setFailure(errorMessageOr(error, "could not add the tool server"));
      setBusy(false);
    }
  }

  return (
    <div className="flex flex-col gap-3">
      <div className="flex gap-2">
        <Button size="sm" variant={kind === "stdio" ? "default" : "outline"} onClick={() => setKind("stdio")}>
          A command
        </Button>
        <Button size="sm" variant={kind === "http" ? "default" : "outline"} onClick={() => setKind("http")}>
          An address
        </Button>
      </div>
      <div className="flex flex-col gap-1">
        <Label htmlFor="custom-name">Name</Label>
        <Input id="custom-name" placeholder="Notes search" value={name} onChange={(e) => setName(e.target.value)} />
      </div>
      {kind === "stdio" ? (
        <>
          <div className="flex flex-col gap-1">
            <Label htmlFor="custom-command">Command</Label>
            <Input
              id="custom-command"
              placeholder="/usr/local/bin/notes-mcp"
              value={command}
              onChange={(e) => setCommand(e.target.value)}
            />
            <p className="text-[11px] text-text-muted">
              An installed program. An npx or uvx line is pinned and installed once instead.
            </p>
          </div>
          <div className="flex flex-col gap-1">
            <Label htmlFor="custom-arguments">Arguments, one per line</Label>
            <Textarea
              id="custom-arguments"
              rows={3}
              look="code"
              value={argumentsText}
              onChange={(e) => setArgumentsText(e.target.value)}
            />
          </div>
          <div className="flex flex-col gap-1">
            <Label htmlFor="custom-environment">Environment, NAME=value per line (kept on this device)</Label>
            <Textarea
              id="custom-environment"
              rows={3}
              spellCheck={false}
              autoComplete="off"
              look="code"
              value={environmentText}
              onChange={(e) => setEnvironmentText(e.target.value)}
            />
          </div>
        </>
      ) : (
        <>
          <div className="flex flex-col gap-1">
            <Label htmlFor="custom-url">Address</Label>
            <Input
              id="custom-url"
              placeholder="https://mcp.example.com/mcp"
              value={url}
              onChange={(e) => setUrl(e.target.value)}
            />
            <p className="text-[11px] text-text-muted">
              Tesselyn connects to it; your other devices never learn the address or the headers.
            </p>
          </div>
          <div className="flex flex-col gap-1">
            <Label htmlFor="custom-headers">Headers, Name: value per line (kept on this device)</Label>
            <Textarea
              id="custom-headers"
              rows={3}
              spellCheck={false}
              autoComplete="off"
              look="code"
              value={headersText}
              onChange={(e) => setHeadersText(e.target.value)}
            />
          </div>
        </>
      )}
      {failure && <p className="text-xs text-red">{failure}</p>}
      <Button className="w-fit" disabled={disabled} onClick={() => void add()}>
        {busy ? "Adding…" : "Add"}
      </Button>
    </div>
  );
}
