// A terminal session's body: its pseudo-terminal in the window, and the reason once it is over.
import { useEffect, useRef, useState } from "react";
import "@xterm/xterm/css/xterm.css";
import { apiResizeTerminal, apiSendTerminalInput } from "@/core/api/sessions";
import { streamSessionEvents } from "@/core/streams/sessionEvents";
import { copyText } from "@/core/host/clipboard";
import { openUrl } from "@/core/host/opener";
import { startTerminal, type TerminalLink } from "./terminalSession";

export function sessionTerminalLink(node: string, identifier: string, onEnd: (text: string) => void): TerminalLink {
  return {
    sendInput: (bytes) => apiSendTerminalInput(node, identifier, bytes),
    resize: (columns, rows) => apiResizeTerminal(node, identifier, columns, rows),
    stream: (from, signal, onEvent, end) => streamSessionEvents(node, identifier, from, signal, onEvent, end),
    copy: copyText,
    openLink: (address) => void openUrl(address),
    onEnd,
  };
}

export function TerminalView({ node, identifier }: { node: string; identifier: string }) {
  const container = useRef<HTMLDivElement>(null);
  const [ended, setEnded] = useState<string | null>(null);
  useEffect(() => {
    setEnded(null);
    return startTerminal(container.current!, sessionTerminalLink(node, identifier, setEnded));
  }, [node, identifier]);
  return (
    <div className="flex min-h-0 min-w-0 flex-1 flex-col gap-2 px-7 pb-5" data-testid="terminal-view">
      <div ref={container} className="min-h-0 min-w-0 flex-1 overflow-hidden rounded-md border border-border bg-background p-2" />
      {ended !== null && (
        <p className="text-xs text-text-muted" data-testid="terminal-end">
          {ended}
        </p>
      )}
    </div>
  );
}
