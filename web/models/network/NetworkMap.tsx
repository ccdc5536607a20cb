// The user's devices drawn as a network: this device in the middle, the others around it by
// group, joined by lines along which packets travel while any other device is online.
import { memo, useEffect, useMemo, useRef, type KeyboardEvent } from "react";
import { cn } from "@/core/ui/cn";
import { KindIcon } from "./KindIcon";
import { CENTRE, layoutNetworkMap, MAP_HEIGHT, MAP_WIDTH, type PlacedDevice } from "./layoutNetworkMap";
import { deviceKindFromHostname, type NetworkDevice } from "./networkDevices";
import { animatePackets, PACKET_COUNT, pageFrameClock, prefersReducedMotion, type FrameClock } from "./packets";

export function deviceLabel(device: NetworkDevice): string {
  const state = device.node.online ? "online" : "offline";
  return `${device.node.hostname}, ${state}${device.serving !== "" ? `, serving ${device.serving}` : ""}`;
}

function subtitle(device: NetworkDevice): string {
  if (!device.node.online) return "offline";
  return device.serving || (device.node.thisDevice ? "this device" : "online");
}

// Colours come from classes rather than inline styles: a map of many devices then sets far
// fewer properties on its first render.
const haloText = "stroke-background [paint-order:stroke] [stroke-linejoin:round] [stroke-width:4px]";

function DeviceMark({ placed, onOpen }: { placed: PlacedDevice<NetworkDevice>; onOpen: (hostname: string) => void }) {
  const { device, x, y } = placed;
  const online = device.node.online;
  const here = device.node.thisDevice;
  const side = here ? 60 : 52;
  const open = () => onOpen(device.node.hostname);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      open();
    }
  };
  return (
    <g
      role="button"
      tabIndex={0}
      aria-label={deviceLabel(device)}
      className="group cursor-pointer outline-none"
      opacity={online ? 1 : 0.5}
      onClick={open}
      onKeyDown={onKeyDown}
      data-testid="map-device"
    >
      <rect
        x={x - side / 2}
        y={y - side / 2}
        width={side}
        height={side}
        rx={14}
        className={cn("fill-background group-hover:fill-surface-raised", online ? "stroke-violet" : "stroke-border")}
        strokeOpacity={online ? (here ? 0.9 : 0.6) : 1}
        strokeWidth={here ? 2 : 1.4}
      />
      <rect
        x={x - side / 2 - 3}
        y={y - side / 2 - 3}
        width={side + 6}
        height={side + 6}
        rx={16}
        className="hidden fill-none stroke-text group-focus-visible:block"
        strokeWidth={1.5}
      />
      <g transform={`translate(${x},${y})`} className={online ? "stroke-violet" : "stroke-text-faint"}>
        <KindIcon kind={deviceKindFromHostname(device.node.hostname)} />
      </g>
      <circle
        cx={x + side / 2 - 4}
        cy={y - side / 2 + 4}
        r={4}
        className={cn("stroke-background", online ? "fill-online" : "fill-text-faint")}
        strokeWidth={2}
      />
      <text
        x={x}
        y={y + side / 2 + 17}
        textAnchor="middle"
        className={cn(haloText, "text-[13px] font-medium", online ? "fill-text" : "fill-text-faint")}
      >
        {device.node.hostname}
      </text>
      <text x={x} y={y + side / 2 + 32} textAnchor="middle" className={cn(haloText, "fill-text-faint text-[11px]")}>
        {subtitle(device)}
      </text>
    </g>
  );
}

export interface NetworkMapProps {
  devices: readonly NetworkDevice[];
  onOpen: (hostname: string) => void;
  /** Animation frames and the page's visibility; the page's own by default. */
  clock?: FrameClock;
}

export const NetworkMap = memo(function NetworkMap({ devices, onOpen, clock }: NetworkMapProps) {
  const layout = useMemo(() => layoutNetworkMap(devices), [devices]);
  const others = layout.placed.filter((p) => !p.centre);
  const centre = layout.placed[0];
  const onlineEnds = others.filter((p) => p.device.node.online).map((p) => ({ x: p.x, y: p.y }));
  const packetRefs = useRef<(SVGGElement | null)[]>([]);
  // The packets start again only when the lines they travel move: a device list that is new but
  // places the same devices at the same points (a repeated answer, a changed model name) leaves
  // them where they are.
  const placement = centre ? [centre, ...onlineEnds].map((p) => `${p.x},${p.y}`).join(" ") : "";
  const points = useRef({ centre, onlineEnds });
  points.current = { centre, onlineEnds };

  useEffect(() => {
    const { centre: middle, onlineEnds: ends } = points.current;
    if (!middle || ends.length === 0 || prefersReducedMotion()) return;
    const elements = packetRefs.current.filter((e): e is SVGGElement => e !== null);
    return animatePackets(elements, { x: middle.x, y: middle.y }, ends, clock ?? pageFrameClock());
  }, [placement, clock]);

  return (
    <svg
      viewBox={`0 0 ${MAP_WIDTH} ${MAP_HEIGHT}`}
      className="h-full w-full select-none"
      role="group"
      aria-label="Your devices as a network"
    >
      {layout.labels.map((label) => (
        <text
          key={label.group}
          x={label.x}
          y={label.y}
          textAnchor={label.anchor}
          className="fill-text-faint font-mono text-[11px] font-medium tracking-[0.08em] uppercase"
          data-testid="map-group-label"
        >
          {label.group}
        </text>
      ))}
      {others.map((p) => (
        <line
          key={`line:${p.device.node.hostname}`}
          x1={CENTRE.x}
          y1={CENTRE.y}
          x2={p.x}
          y2={p.y}
          strokeWidth={1.2}
          strokeDasharray={p.device.node.online ? undefined : "3 5"}
          className={p.device.node.online ? "stroke-violet" : "stroke-border"}
          strokeOpacity={p.device.node.online ? 0.45 : 0.9}
        />
      ))}
      {onlineEnds.length > 0 &&
        Array.from({ length: PACKET_COUNT }, (_, i) => (
          <g
            key={`packet:${i}`}
            ref={(element) => void (packetRefs.current[i] = element)}
            transform="translate(-100,-100)"
            data-testid="map-packet"
          >
            <circle r={5} className="fill-violet" fillOpacity={0.22} />
            <circle r={1.8} className="fill-violet" />
          </g>
        ))}
      {layout.placed.map((p) => (
        <DeviceMark key={p.device.node.hostname} placed={p} onOpen={onOpen} />
      ))}
    </svg>
  );
});
