// Sizes use decimal units, as disks and downloads are labelled; memory uses binary gibibytes.
export function formatBytes(bytes: number): string {
  if (bytes >= 1_000_000_000) return `${(bytes / 1_000_000_000).toFixed(1)} GB`;
  if (bytes >= 1_000_000) return `${(bytes / 1_000_000).toFixed(0)} MB`;
  if (bytes >= 1_000) return `${(bytes / 1_000).toFixed(0)} KB`;
  return `${bytes} B`;
}

export function formatGibibytes(bytes: number): string {
  return `${(bytes / 1024 ** 3).toFixed(1)} GB`;
}

export function formatSeconds(seconds: number): string {
  if (seconds < 1) return "<1 s";
  if (seconds < 100) return `~${seconds.toFixed(0)} s`;
  return `~${(seconds / 60).toFixed(0)} min`;
}

export function oneDecimal(value: number): string {
  return value.toFixed(1);
}

const danger = "#F87171";
const warning = "#FBBF24";
const normal = "var(--text)";

export function loadColour(fraction: number): string {
  if (fraction >= 0.95) return danger;
  if (fraction >= 0.85) return warning;
  return normal;
}

export function temperatureColour(celsius: number): string {
  if (celsius >= 90) return danger;
  if (celsius >= 80) return warning;
  return normal;
}
