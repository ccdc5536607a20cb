// What each gateway scope lets a key reach, in the order the new-key dialog offers them.
import type { GatewayScope } from "@/core/records/gateway";

export interface ScopeEntry {
  value: GatewayScope;
  label: string;
  detail: string;
}

export const scopeEntries: readonly ScopeEntry[] = [
  { value: "models", label: "Models", detail: "chat and completions on /v1" },
  { value: "tools", label: "Tools", detail: "shared tool servers over MCP" },
  { value: "fleet", label: "Fleet control", detail: "start and stop models on your devices" },
];

export function scopeLabel(scope: GatewayScope): string {
  return scopeEntries.find((entry) => entry.value === scope)?.label ?? scope;
}

/** Ticking adds at the end (the request keeps the order of ticking); unticking removes. */
export function toggleScope(scopes: readonly GatewayScope[], scope: GatewayScope, on: boolean): GatewayScope[] {
  const without = scopes.filter((entry) => entry !== scope);
  return on ? [...without, scope] : without;
}
