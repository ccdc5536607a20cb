// The kit's button looks, declared once. Apart from the component so that a screen in the
// script every start loads can take a look without the class merger the component needs.
import { cva } from "class-variance-authority";

export const buttonVariants = cva(
  "inline-flex shrink-0 items-center justify-center gap-2 whitespace-nowrap rounded-md text-sm font-medium outline-none transition-all disabled:pointer-events-none disabled:opacity-50 [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4 focus-visible:ring-[3px] focus-visible:ring-ring/50",
  {
    variants: {
      variant: {
        default: "bg-primary text-primary-foreground hover:bg-primary/90",
        destructive: "bg-destructive text-white hover:bg-destructive/90",
        outline: "border border-border bg-background hover:bg-accent hover:text-accent-foreground",
        secondary: "bg-secondary text-secondary-foreground hover:bg-secondary/80",
        ghost: "hover:bg-accent hover:text-accent-foreground",
        link: "text-primary underline-offset-4 hover:underline",
        // An action that cannot be taken back; "danger-filled" where it removes the most.
        danger: "border border-red/35 bg-surface-raised text-red",
        "danger-filled": "border border-red/60 bg-red/16 text-red",
        // Small secondary text actions: "quiet" beside content, "faint" under a form, "muted" for
        // the way back or a step aside.
        quiet: "font-normal text-text-muted hover:bg-surface-raised hover:text-text",
        faint: "font-normal text-text-faint hover:text-text-muted",
        muted: "font-normal text-text-muted hover:text-text",
        // Faint until pointed at: an icon alone, or an action that shows on its row's hover.
        dim: "font-normal text-text-faint hover:text-text disabled:opacity-40",
        // Red words that take a thing away, beside the thing.
        remove: "font-normal text-red",
        // Underlined words inside a line of text that open a page.
        underlined: "font-normal underline underline-offset-2 hover:text-text-muted",
        // A name that opens what it names; "path" for a file's path.
        name: "font-normal hover:underline",
        path: "font-normal font-mono hover:underline",
        // Opens and closes what is under it; with nothing under it, it reads as plain text.
        disclosure: "justify-start gap-1.5 text-left font-normal hover:text-text disabled:cursor-default disabled:opacity-100",
        // One of a few choices side by side, raised while pressed.
        toggle: "font-normal text-text-muted hover:text-text aria-pressed:bg-surface-raised aria-pressed:text-text",
        // An icon that floats on the corner of what it acts on.
        floating: "bg-background shadow",
        // Blue words that show more of what is on the page, or open it.
        reveal: "font-normal text-blue",
        // The one action of a form or composer; when it cannot run it sinks into the surface.
        main: "border-transparent bg-text text-background disabled:bg-surface-raised disabled:text-text-faint disabled:opacity-100",
        // The main action while a recording is under way: it stops it.
        recording: "border-transparent bg-recording text-background",
        // Beside a main action: "raised" on the surface, "bordered" drawn as an outline, "lined"
        // outlined and filled with the surface, where the page behind is darker.
        raised: "border-transparent bg-surface-raised text-text disabled:text-text-faint disabled:opacity-100",
        bordered:
          "border-border bg-transparent text-text disabled:bg-surface-raised disabled:text-text-faint disabled:opacity-100",
        lined: "border-border bg-surface text-text disabled:text-text-faint disabled:opacity-100",
        // The compact actions of model, device and settings cards.
        boxed: "border-border bg-surface-raised font-normal disabled:text-text-faint disabled:opacity-100",
      },
      size: {
        default: "h-9 px-4 py-2 has-[>svg]:px-3",
        xs: "h-6 gap-1 rounded-sm px-2 text-xs has-[>svg]:px-1.5",
        sm: "h-8 gap-1.5 px-3 has-[>svg]:px-2.5",
        lg: "h-10 px-6 has-[>svg]:px-4",
        icon: "size-9",
        "icon-xs": "size-6 rounded-sm",
        "icon-sm": "size-8",
        "icon-lg": "size-10",
        compact: "px-3.5 py-2 text-xs",
        // A choice among a few side by side.
        segment: "rounded-md px-2.5 py-1 text-xs",
        tiny: "rounded-md px-1.5 py-0.5 text-[12px] font-normal",
        // Room round an icon of its own size.
        glyph: "rounded-sm p-0.5",
        // Words inside a line of text: the text's own size, wrapping and giving way with it.
        flow: "shrink whitespace-normal text-[length:inherit]",
        // One line that ends in an ellipsis when the row is too narrow for it.
        line: "inline-block min-w-0 shrink truncate text-left text-xs",
        // The small actions of a result card.
        chip: "rounded-md px-3 py-1.5 text-[11px] font-normal",
        // The media screens' actions: "pad" in the recording row, whose buttons line up by their
        // borders, "media" beside a prompt or a result.
        pad: "rounded-[10px] border p-[13px] text-[13px] font-normal",
        media: "rounded-[10px] px-3.5 py-2.5 text-[13px] font-normal",
        inline: "whitespace-normal text-xs",
        wide: "no-select w-full py-[9px] text-[13px]",
        send: "rounded-[10px] px-[18px] py-[13px] text-[13px]",
        // Words among words: they wrap and give way like the text around them.
        text: "shrink whitespace-normal text-[13px]",
        // The border's colour is the variant's, so that a row of these lines up whatever their look.
        form: "no-select gap-1.5 border px-3.5 py-[9px] text-[13px]",
        snug: "no-select border px-3 py-[7px] text-[12px]",
      },
    },
    defaultVariants: { variant: "default", size: "default" },
  },
);
