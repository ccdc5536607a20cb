import { useState, type FormEvent } from "react";
import { SearchIcon } from "lucide-react";
import { apiAddToolServer, apiSearchRegistry } from "@/core/api/toolServers";
import { errorMessageOr } from "@/core/display/errors";
import type { OptionField, RegistryOption, RegistryServer } from "@/core/records/toolServers";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { Input } from "@/core/ui/input";
import { Textarea } from "@/core/ui/textarea";
import { fieldKey, missingRequired, optionDescription, registryAddition, type FieldKind } from "./parsers";

const serverKey = (server: RegistryServer) => `${server.name}@${server.version}`;

function FieldInput({
  kind,
  field,
  value,
  onChange,
}: {
  kind: FieldKind;
  field: OptionField;
  value: string;
  onChange: (value: string) => void;
}) {
  const id = `registry-${fieldKey(kind, field)}`;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-xs">
        <span className="font-mono">{field.name}</span>
        {field.required ? " *" : ""} <span className="text-text-muted">({kind === "environment" ? "environment" : "header"})</span>
      </label>
      <Input
        id={id}
        type={field.secret ? "password" : "text"}
        autoComplete="off"
        placeholder={field.default || field.description}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}

function OptionForm({
  server,
  option,
  onAdded,
}: {
  server: RegistryServer;
  option: RegistryOption;
  onAdded: () => void;
}) {
  // Typed values, secrets among them, live only here and go only into the request body.
  const [values, setValues] = useState<Record<string, string>>({});
  const [argumentsText, setArgumentsText] = useState(option.arguments.join("\n"));
  const [adding, setAdding] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const noFields = option.environment.length === 0 && option.headers.length === 0;
  const needsArguments = option.missingArguments.length > 0;

  async function add() {
    setAdding(true);
    setFailure(null);
    try {
      await apiAddToolServer({ registry: registryAddition(server, option, values, argumentsText) });
      onAdded();
    } catch (error) {
      setFailure(errorMessageOr(error, "could not add the tool server"));
      setAdding(false);
    }
  }

  const field = (kind: FieldKind) => (entry: OptionField) => {
    const key = fieldKey(kind, entry);
    return (
      <FieldInput
        key={key}
        kind={kind}
        field={entry}
        value={values[key] ?? ""}
        onChange={(value) => setValues((now) => ({ ...now, [key]: value }))}
      />
    );
  };

  return (
    <div className="flex flex-col gap-2 rounded-md border p-3" data-testid="option-form">
      {noFields && !needsArguments && <p className="text-xs text-text-muted">Nothing to fill in.</p>}
      {option.environment.map(field("environment"))}
      {option.headers.map(field("headers"))}
      {needsArguments && (
        <label className="flex flex-col gap-1 text-xs">
          Arguments, one per line (needs: {option.missingArguments.join(", ")})
          <Textarea
            value={argumentsText}
            onChange={(event) => setArgumentsText(event.target.value)}
            rows={3}
            look="code"
          />
        </label>
      )}
      {failure && <p className="text-xs text-red">{failure}</p>}
      <Button size="sm" className="w-fit" disabled={adding || missingRequired(option, values)} onClick={() => void add()}>
        {adding ? "Adding…" : "Add to this device"}
      </Button>
    </div>
  );
}

function ResultCard({
  server,
  added,
  picked,
  onPick,
  onAdded,
}: {
  server: RegistryServer;
  added: boolean;
  picked: number | null;
  onPick: (index: number) => void;
  onAdded: () => void;
}) {
  const option = server.options.find((entry) => entry.index === picked);
  return (
    <div className="flex flex-col gap-2 rounded-lg border p-3" data-testid={`registry-${server.name}`}>
      <div className="flex flex-wrap items-center gap-2">
        <span className="text-[13px] font-medium">{server.title}</span>
        <span className="font-mono text-[11px] text-text-muted">{server.version}</span>
        <Badge variant="outline">Unverified · {server.publisher}</Badge>
        {added && <Badge variant="secondary">Added</Badge>}
      </div>
      {server.description && <p className="text-xs text-text-muted">{server.description}</p>}
      {!added &&
        server.options.map((entry) => (
          <div key={entry.index} className="flex items-start gap-2">
            {entry.supported ? (
              <Button
                size="xs"
                className="w-12"
                variant={entry.index === picked ? "default" : "outline"}
                onClick={() => onPick(entry.index)}
              >
                Add
              </Button>
            ) : (
              <span className="w-12 shrink-0" />
            )}
            <span className={cn("font-mono text-[11px] break-all", !entry.supported && "text-text-faint")}>
              {optionDescription(entry)}
            </span>
          </div>
        ))}
      {!added && option && <OptionForm key={option.index} server={server} option={option} onAdded={onAdded} />}
    </div>
  );
}

// Searches the official MCP Registry through the daemon and adds the version listed, pinned.
export function RegistryTab({ onAdded }: { onAdded: () => void }) {
  const [search, setSearch] = useState("");
  const [searching, setSearching] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [results, setResults] = useState<RegistryServer[] | null>(null);
  const [picked, setPicked] = useState<{ server: string; option: number } | null>(null);
  const [addedHere, setAddedHere] = useState<ReadonlySet<string>>(new Set());

  async function submit(event: FormEvent) {
    event.preventDefault();
    setSearching(true);
    setFailure(null);
    try {
      setResults(await apiSearchRegistry(search));
      setPicked(null);
    } catch (error) {
      setFailure(errorMessageOr(error, "the search failed"));
    } finally {
      setSearching(false);
    }
  }

  return (
    <div className="flex flex-col gap-3">
      <form className="flex gap-2" onSubmit={(event) => void submit(event)}>
        <Input
          aria-label="Search"
          placeholder="Search the official MCP Registry"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <Button type="submit" variant="outline" disabled={searching}>
          <SearchIcon /> Search
        </Button>
      </form>
      {failure && <p className="text-xs text-red">{failure}</p>}
      <p className="text-xs text-text-muted">
        The registry verifies who published an entry, not what it does. Tesselyn installs the version listed, pinned.
      </p>
      {results?.length === 0 && <p className="text-xs text-text-muted">Nothing matches.</p>}
      {results?.map((server) => {
        const key = serverKey(server);
        return (
          <ResultCard
            key={key}
            server={server}
            added={server.added || addedHere.has(key)}
            picked={picked?.server === key ? picked.option : null}
            onPick={(option) => setPicked({ server: key, option })}
            onAdded={() => {
              setAddedHere((now) => new Set(now).add(key));
              setPicked(null);
              onAdded();
            }}
          />
        );
      })}
    </div>
  );
}
