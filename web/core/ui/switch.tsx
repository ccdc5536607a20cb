import type { ComponentProps } from "react";
import { Switch as SwitchPrimitive } from "radix-ui";
import { cn } from "./cn";

// One on-off control in two looks: the kit's slim switch, and the larger "toggle" of the settings
// cards (drawn by the theme's .toggle rules, so it needs `checked`).
export function Switch({
  className,
  size = "default",
  look = "slim",
  ...props
}: ComponentProps<typeof SwitchPrimitive.Root> & { size?: "default" | "sm"; look?: "slim" | "toggle" }) {
  if (look === "toggle") {
    return (
      <SwitchPrimitive.Root className={props.checked ? "toggle on" : "toggle"} {...props}>
        <SwitchPrimitive.Thumb className="knob" />
      </SwitchPrimitive.Root>
    );
  }
  return (
    <SwitchPrimitive.Root
      data-slot="switch"
      data-size={size}
      className={cn(
        "peer group/switch inline-flex shrink-0 items-center rounded-full border border-transparent shadow-xs transition-all outline-none disabled:cursor-not-allowed disabled:opacity-50",
        "data-[size=default]:h-[18.4px] data-[size=default]:w-8 data-[size=sm]:h-3.5 data-[size=sm]:w-6",
        "data-[state=checked]:bg-primary data-[state=unchecked]:bg-input",
        className,
      )}
      {...props}
    >
      <SwitchPrimitive.Thumb
        data-slot="switch-thumb"
        className="pointer-events-none block rounded-full bg-background ring-0 transition-transform group-data-[size=default]/switch:size-4 group-data-[size=sm]/switch:size-3 data-[state=checked]:translate-x-[calc(100%-2px)] data-[state=unchecked]:translate-x-0"
      />
    </SwitchPrimitive.Root>
  );
}
