// The card every access and sharing section uses, and its compact plain select.
import type { ReactNode } from "react";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/core/ui/card";
import { cn } from "@/core/ui/cn";
import { NativeSelect } from "@/core/ui/native-select";

export function AccessCard({ title, description, children }: { title: ReactNode; description?: ReactNode; children?: ReactNode }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle className="text-[15px]">{title}</CardTitle>
        {description && <CardDescription>{description}</CardDescription>}
      </CardHeader>
      {children && <CardContent className="flex flex-col gap-3">{children}</CardContent>}
    </Card>
  );
}

export interface SmallSelectProps<V extends string> {
  label: string;
  value: V;
  options: readonly { value: V; label: string }[];
  onChange: (value: V) => void;
  className?: string;
}

export function SmallSelect<V extends string>({ label, value, options, onChange, className }: SmallSelectProps<V>) {
  return (
    <NativeSelect
      label={label}
      value={value}
      onChange={(chosen) => onChange(chosen as V)}
      className={cn("h-8 max-w-full min-w-0 rounded-md border border-border bg-transparent px-2 text-xs", className)}
    >
      {options.map((option) => (
        <option key={option.value} value={option.value}>
          {option.label}
        </option>
      ))}
    </NativeSelect>
  );
}

export const ErrorLine = ({ text }: { text: string | null }) => (text ? <div className="text-xs text-red">{text}</div> : null);
