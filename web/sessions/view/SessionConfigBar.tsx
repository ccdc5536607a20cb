// The session's configuration controls (mode, model and the agent's own options) and the
// context meter. A choice is a request; the daemon's later events show the new value.
import { useMemo, useState } from "react";
import { apiSetSessionConfig, apiSetSessionMode } from "@/core/api/sessions";
import { Select, SelectContent, SelectGroup, SelectItem, SelectLabel, SelectTrigger, SelectValue } from "@/core/ui/select";
import { Spinner } from "@/core/ui/spinner";
import { Switch } from "@/core/ui/switch";
import { configControls, orderedControls, type ConfigChoice, type ConfigControl, type SessionFacts } from "@/sessions/transcript";
import { ContextUsageMeter } from "./ContextUsageMeter";
import { useTranscriptContext } from "./TranscriptContext";
import { useAnswer } from "./viewState";

function groupsOf(options: readonly ConfigChoice[]): { name: string; options: ConfigChoice[] }[] {
  const groups: { name: string; options: ConfigChoice[] }[] = [];
  for (const option of options) {
    let group = groups.find((entry) => entry.name === option.group);
    if (!group) {
      group = { name: option.group, options: [] };
      groups.push(group);
    }
    group.options.push(option);
  }
  return groups;
}

function SelectControl({ control, disabled, onChoose }: { control: ConfigControl; disabled: boolean; onChoose: (value: string) => void }) {
  // The kit's select shows its placeholder for a value none of the choices has: passing such a
  // value on as "" would show a "Default" choice whose value is "" instead.
  const current = typeof control.currentValue === "string" ? control.currentValue : "";
  const prefixed = control.category !== "model" && control.category !== "mode";
  return (
    <Select value={current} disabled={disabled} onValueChange={onChoose}>
      <SelectTrigger size="sm" aria-label={control.name} className="h-7 text-xs">
        {prefixed && <span className="text-text-faint">{control.name}</span>}
        <SelectValue placeholder={control.name} />
      </SelectTrigger>
      <SelectContent>
        {groupsOf(control.options).map((group, index) => (
          <SelectGroup key={index}>
            {group.name !== "" && <SelectLabel>{group.name}</SelectLabel>}
            {group.options.map((option) => (
              <SelectItem key={option.value} value={option.value} title={option.description || undefined}>
                {option.name || option.value}
              </SelectItem>
            ))}
          </SelectGroup>
        ))}
      </SelectContent>
    </Select>
  );
}

export function SessionConfigBar({ session }: { session: SessionFacts }) {
  const { node, identifier, abilities } = useTranscriptContext();
  const answer = useAnswer();
  const [pending, setPending] = useState<string | null>(null);
  const controls = useMemo(() => (abilities.canConfigure ? orderedControls(configControls(session)) : []), [abilities.canConfigure, session]);
  if (controls.length === 0 && session.usage === null) return null;

  async function choose(control: ConfigControl, value: string | boolean) {
    setPending(control.id);
    await answer(() =>
      control.via === "mode" ? apiSetSessionMode(node, identifier, String(value)) : apiSetSessionConfig(node, identifier, control.id, value),
    );
    setPending(null);
  }

  return (
    <div className="flex flex-wrap items-center gap-2">
      {controls.map((control) => (
        <span key={control.id} className="flex items-center gap-1">
          {control.type === "boolean" ? (
            <label className="flex items-center gap-1.5 text-xs">
              <Switch size="sm" checked={control.currentValue === true} disabled={pending !== null} onCheckedChange={(checked) => void choose(control, checked)} />
              {control.name}
            </label>
          ) : (
            <SelectControl control={control} disabled={pending !== null} onChoose={(value) => void choose(control, value)} />
          )}
          {pending === control.id && <Spinner />}
        </span>
      ))}
      <span className="ml-auto">
        <ContextUsageMeter usage={session.usage} />
      </span>
    </div>
  );
}
