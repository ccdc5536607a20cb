// The small drawing of a device's kind, in units around its point on the map.
import type { DeviceKind } from "./networkDevices";

/** Drawn in the stroke colour of its parent. */
export function KindIcon({ kind }: { kind: DeviceKind }) {
  const stroke = { fill: "none", strokeWidth: 1.5, strokeLinecap: "round", strokeLinejoin: "round" } as const;
  switch (kind) {
    case "server":
      return (
        <g {...stroke} data-kind="server">
          <rect x={-9} y={-9} width={18} height={7} rx={2} />
          <rect x={-9} y={2} width={18} height={7} rx={2} />
          <path d="M-5.5 -5.5h.01" />
          <path d="M-5.5 5.5h.01" />
        </g>
      );
    case "laptop":
      return (
        <g {...stroke} data-kind="laptop">
          <path d="M-7 5 V-6 a2 2 0 0 1 2-2 h10 a2 2 0 0 1 2 2 V5" />
          <path d="M-10 8.5 -7 5 h14 l3 3.5 a0.8 0.8 0 0 1 -0.7 1.2 h-18.6 a0.8 0.8 0 0 1 -0.7 -1.2Z" />
        </g>
      );
    case "phone":
      return (
        <g {...stroke} data-kind="phone">
          <rect x={-5} y={-9} width={10} height={18} rx={2} />
          <path d="M0 5.5h.01" />
        </g>
      );
    default:
      return (
        <g {...stroke} data-kind="desktop">
          <rect x={-9} y={-8} width={18} height={12} rx={2} />
          <path d="M-4 9h8" />
          <path d="M0 4v5" />
        </g>
      );
  }
}
