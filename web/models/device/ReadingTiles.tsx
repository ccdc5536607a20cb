// The device's four readings, each with its week drawn under it, and the requests it answered.
import type { Telemetry } from "@/core/records/telemetry";
import { CHART_HEIGHT, CHART_WIDTH, readingTiles, usageBars, weekChartPoints } from "./readings";

export function WeekChart({ values }: { values: number[] }) {
  const points = weekChartPoints(values);
  if (!points) return <div className="text-[10px] text-text-faint">the week fills in as it runs</div>;
  const line = points.join(" ");
  return (
    <svg
      viewBox={`0 0 ${CHART_WIDTH} ${CHART_HEIGHT}`}
      preserveAspectRatio="none"
      className="h-10 w-full"
      role="img"
      aria-label="the last seven days"
    >
      <polygon points={`0,${CHART_HEIGHT} ${line} ${CHART_WIDTH},${CHART_HEIGHT}`} style={{ fill: "var(--violet)", fillOpacity: 0.12 }} />
      <polyline
        points={line}
        vectorEffect="non-scaling-stroke"
        style={{ fill: "none", stroke: "var(--violet)", strokeWidth: 1.5 }}
      />
    </svg>
  );
}

export function ReadingTiles({ live, week }: { live: Telemetry | null; week: Telemetry | null }) {
  const history = week?.history ?? [];
  return (
    <div className="grid grid-cols-2 gap-3 xl:grid-cols-4">
      {readingTiles(live).map((tile) => (
        <div key={tile.label} className="flex flex-col gap-1 rounded-lg border bg-surface p-3" data-testid="reading-tile">
          <div className="text-xs text-text-faint">{tile.label}</div>
          <div className="text-2xl font-semibold tabular-nums">{tile.value}</div>
          <div className="text-[11px] text-text-muted">{tile.detail}</div>
          <WeekChart values={history.map(tile.series)} />
        </div>
      ))}
    </div>
  );
}

export function UsageBox({ week }: { week: Telemetry | null }) {
  const usage = week?.usage ?? [];
  if (usage.length === 0) return null;
  const { total, bars } = usageBars(usage);
  return (
    <div className="flex flex-col gap-3 rounded-lg border bg-surface p-4" data-testid="usage">
      <div className="flex items-baseline justify-between">
        <span className="text-[13px] font-medium">Requests it answered, last 7 days</span>
        <span className="text-[13px] tabular-nums">{total}</span>
      </div>
      {/* A slot for each of the seven days, the latest on the right, however few days have figures. */}
      <div className="flex h-20 items-end justify-end gap-2">
        {bars.map((bar, index) => (
          <div key={`${bar.day}:${index}`} className="flex w-[calc((100%_-_3rem)/7)] flex-none flex-col items-center justify-end gap-1">
            <div className="w-full rounded-sm bg-violet/70" style={{ height: bar.height }} title={bar.title} data-testid="usage-bar" />
            <span className="text-[10px] text-text-faint">{bar.label}</span>
          </div>
        ))}
      </div>
    </div>
  );
}
