import { memo, useEffect, useState, type KeyboardEvent } from "react";
import { CopyIcon, RotateCcwIcon, SendIcon, SquareIcon } from "lucide-react";
import { Button } from "@/core/ui/button";
import { copyText } from "@/core/host/clipboard";
import { Label } from "@/core/ui/label";
import { ChoiceSelect } from "../shared/ChoiceSelect";
import { Switch } from "@/core/ui/switch";
import { Textarea } from "@/core/ui/textarea";
import { useDirectoryModels } from "../shared/useDirectoryModels";
import { bodyStreams, modelShown, readBody, withKey } from "./body";
import { buildCurl } from "./curl";
import {
  apiLabels,
  chosenModel,
  endpointHeaders,
  endpointOf,
  exampleBody,
  offeredModels,
  playgroundEndpoints,
  type GatewayApi,
  type PlaygroundEndpoint,
} from "./endpoints";

const COPIED_MS = 1_500;
const apis: GatewayApi[] = ["openai", "anthropic"];

function modelNote(endpoint: PlaygroundEndpoint, offeredCount: number): string {
  if (endpoint.dialect !== undefined && offeredCount === 0) {
    return "No model serving on your devices speaks it right now — start one in This device, or try the other API.";
  }
  if (endpoint.dialect === undefined) return "Every model your devices serve, by the name a tool uses.";
  return "The body's model is any name the list shows; the gateway relays to the device that serves it.";
}

function useCopiedFlag(): [boolean, () => void] {
  const [copies, setCopies] = useState(0);
  useEffect(() => {
    if (copies === 0) return;
    const reset = setTimeout(() => setCopies(0), COPIED_MS);
    return () => clearTimeout(reset);
  }, [copies]);
  return [copies > 0, () => setCopies((count) => count + 1)];
}

export interface RequestColumnProps {
  running: boolean;
  onSend: (endpoint: PlaygroundEndpoint, body: string) => void;
  onStop: () => void;
}

// The request: endpoint, model, headers and body, and the buttons that send it or copy it as
// curl. It redraws only when what it shows changes, not with every piece of a streaming answer.
export const RequestColumn = memo(function RequestColumn({ running, onSend, onStop }: RequestColumnProps) {
  const models = useDirectoryModels();
  const [endpointKey, setEndpointKey] = useState("openai-chat");
  const [pick, setPick] = useState("");
  const [bodies, setBodies] = useState<Record<string, string>>({});
  const [copied, markCopied] = useCopiedFlag();

  const endpoint = endpointOf(endpointKey);
  const offered = offeredModels(models, endpoint);
  const chosen = chosenModel(pick, offered);
  const post = endpoint.method === "POST";
  const bodyText = bodies[endpoint.key] ?? exampleBody(endpoint, chosen);
  const reading = readBody(bodyText);
  const shown = modelShown(reading, chosen);
  const canSend = !running && (!post || reading.ok);
  const setBody = (text: string) => setBodies((now) => ({ ...now, [endpoint.key]: text }));

  const sendNow = () => {
    if (canSend) onSend(endpoint, bodyText);
  };
  const onBodyKey = (event: KeyboardEvent) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      sendNow();
    }
  };
  const copyCurl = async () => {
    if (await copyText(buildCurl(endpoint, bodyText))) markCopied();
  };

  return (
    <div className="flex min-w-0 flex-col gap-3">
      <ChoiceSelect label="Endpoint" value={endpoint.key} onChange={setEndpointKey} className="h-8 font-mono text-xs">
        {apis.map((api) => (
          <optgroup key={api} label={apiLabels[api]}>
            {playgroundEndpoints
              .filter((entry) => entry.api === api)
              .map((entry) => (
                <option key={entry.key} value={entry.key}>
                  {entry.method.padEnd(5, "\u00a0")} {entry.path}
                </option>
              ))}
          </optgroup>
        ))}
      </ChoiceSelect>
      {endpoint.dialect !== undefined && (
        <ChoiceSelect
          label="Model"
          placeholder="no model speaks this API"
          value={shown}
          disabled={offered.length === 0 && shown === ""}
          onChange={(name) => {
            setPick(name);
            if (reading.ok) setBody(withKey(bodyText, "model", name));
          }}
          className="h-8 font-mono text-xs"
        >
          {shown !== "" && !offered.some((m) => m.name === shown) && (
            <option value={shown}>{shown} · not serving this API now</option>
          )}
          {offered.map((m) => (
            <option key={m.name} value={m.name}>
              {m.name} · {m.runtimeDisplayName}
            </option>
          ))}
        </ChoiceSelect>
      )}
      <p className="text-xs text-text-muted">
        {apiLabels[endpoint.api]} · {endpoint.label}. {modelNote(endpoint, offered.length)}
      </p>
      <div className="rounded-md border p-3 font-mono text-xs" data-testid="request-headers">
        <p className="mb-1 font-sans text-[11px] font-medium text-text-muted">Headers</p>
        {endpointHeaders(endpoint).map((header) => (
          <p key={header.name}>
            {header.name}: {header.value}
          </p>
        ))}
        <p>
          Authorization: <span className="text-text-faint">Bearer ‹this window’s control token›</span>
        </p>
        {endpoint.api === "anthropic" && (
          <p className="mt-1 font-sans text-[11px] text-text-muted">
            Anthropic clients send the key as x-api-key instead — the gateway takes either, and the curl uses it.
          </p>
        )}
      </div>
      {post && (
        <div className="flex flex-col gap-2">
          <div className="flex items-center gap-3">
            <Label htmlFor="playground-body" className="flex-1">
              Body
            </Label>
            {endpoint.streams && (
              <label className="flex items-center gap-1.5 text-xs">
                <Switch
                  size="sm"
                  aria-label="Stream"
                  checked={bodyStreams(reading)}
                  disabled={!reading.ok}
                  onCheckedChange={(on) => setBody(withKey(bodyText, "stream", on))}
                />
                Stream
              </label>
            )}
            <Button
              size="xs"
              variant="ghost"
              title="Back to the example"
              onClick={() => setBody(exampleBody(endpoint, chosen))}
            >
              <RotateCcwIcon /> Example
            </Button>
          </div>
          <Textarea
            id="playground-body"
            spellCheck={false}
            autoCapitalize="off"
            autoCorrect="off"
            value={bodyText}
            onChange={(event) => setBody(event.target.value)}
            onKeyDown={onBodyKey}
            rows={14}
            look="code"
            className="min-h-32 resize-y"
          />
          {!reading.ok && <p className="text-xs text-red">Not JSON yet: {reading.error}</p>}
        </div>
      )}
      <div className="flex flex-wrap items-center gap-2">
        {running ? (
          <Button size="sm" variant="outline" onClick={onStop}>
            <SquareIcon className="size-3 fill-current" /> Stop
          </Button>
        ) : (
          <Button size="sm" disabled={!canSend} onClick={sendNow}>
            <SendIcon /> Send
          </Button>
        )}
        <Button size="sm" variant="outline" onClick={() => void copyCurl()}>
          <CopyIcon /> {copied ? "Copied" : "Copy as curl (bash, zsh)"}
        </Button>
        <span className="text-[11px] text-text-faint">⌘↩ sends</span>
      </div>
      <p className="text-[11px] text-text-faint">
        The curl reads a gateway key from $TESSELYN_KEY — make one in Settings › API keys. From another device, use
        its address in place of 127.0.0.1.
      </p>
    </div>
  );
});
