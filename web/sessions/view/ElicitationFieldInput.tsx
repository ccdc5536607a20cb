// One field of an elicitation form, by its type.
import { useId } from "react";
import { Checkbox } from "@/core/ui/checkbox";
import { Input } from "@/core/ui/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/core/ui/select";
import { Switch } from "@/core/ui/switch";
import type { ElicitationField, FormValue } from "@/sessions/transcript";

const inputTypes: Record<string, string> = { email: "email", uri: "url", date: "date", "date-time": "datetime-local" };

interface FieldProps {
  field: ElicitationField;
  value: FormValue;
  message: string | undefined;
  disabled: boolean;
  onChange: (value: FormValue) => void;
}

function Control({ field, value, disabled, onChange, id }: FieldProps & { id: string }) {
  switch (field.type) {
    case "boolean":
      return <Switch id={id} checked={value === true} disabled={disabled} onCheckedChange={(checked) => onChange(checked)} />;
    case "enum":
      return (
        <Select value={typeof value === "string" ? value : ""} disabled={disabled} onValueChange={(chosen) => onChange(chosen)}>
          <SelectTrigger id={id} size="sm">
            <SelectValue placeholder="Choose" />
          </SelectTrigger>
          <SelectContent>
            {field.options.map((option) => (
              <SelectItem key={option.value} value={option.value}>
                {option.title}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      );
    case "multiselect": {
      const chosen = Array.isArray(value) ? (value as readonly string[]) : [];
      return (
        <div id={id} className="flex flex-col gap-1">
          {field.options.map((option) => (
            <label key={option.value} className="flex items-center gap-2 text-xs">
              <Checkbox
                checked={chosen.includes(option.value)}
                disabled={disabled}
                onCheckedChange={(checked) => onChange(checked === true ? [...chosen, option.value] : chosen.filter((entry) => entry !== option.value))}
              />
              {option.title}
            </label>
          ))}
        </div>
      );
    }
    case "number":
    case "integer":
      return (
        <Input
          id={id}
          type="number"
          step={field.type === "integer" ? 1 : undefined}
          min={field.minimum ?? undefined}
          max={field.maximum ?? undefined}
          value={typeof value === "number" || typeof value === "string" ? String(value) : ""}
          disabled={disabled}
          onChange={(event) => onChange(event.target.value === "" ? "" : Number(event.target.value))}
        />
      );
    default:
      return (
        <Input
          id={id}
          type={inputTypes[field.format] ?? "text"}
          value={typeof value === "string" ? value : ""}
          disabled={disabled}
          onChange={(event) => onChange(event.target.value)}
        />
      );
  }
}

export function ElicitationFieldInput(props: FieldProps) {
  const id = useId();
  const { field, message } = props;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-xs font-medium">
        {field.title}
        {field.required && <span className="text-red"> *</span>}
      </label>
      {field.description !== "" && <div className="text-xs text-text-muted">{field.description}</div>}
      {message !== undefined && <div className="text-xs text-red">{message}</div>}
      <Control {...props} id={id} />
    </div>
  );
}
