// Keeps one broken screen from taking the window down: the failure is reported and a notice
// with "Try again" takes the screen's place while the sidebar and the bottom bars go on.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { buttonVariants } from "@/core/ui/button-variants";
import { forgetFailedChunks } from "@/core/ui/lazy-screen";
import { describeError } from "./describeError";

export interface ScreenErrorBoundaryProps {
  screen: string;
  report: (text: string, location: string) => void;
  children?: ReactNode;
}

interface BoundaryState {
  failure: unknown;
  failed: boolean;
}

/** The component named by the first "at Name" line of a component stack, or "". */
export function failingComponent(componentStack: string | null | undefined): string {
  return /^\s*at (\S+)/m.exec(componentStack ?? "")?.[1] ?? "";
}

export const failureLocation = (screen: string, component: string) =>
  [screen, component].filter((part) => part !== "").join(" · ");

const messageOf = (failure: unknown) => (failure instanceof Error ? failure.message : describeError(failure));

export class ScreenErrorBoundary extends Component<ScreenErrorBoundaryProps, BoundaryState> {
  state: BoundaryState = { failure: null, failed: false };

  static getDerivedStateFromError(failure: unknown): BoundaryState {
    return { failure, failed: true };
  }

  componentDidCatch(failure: unknown, info: ErrorInfo) {
    this.props.report(describeError(failure), failureLocation(this.props.screen, failingComponent(info.componentStack)));
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="flex h-full items-center justify-center p-8" role="alert">
        <div className="flex max-w-[52ch] flex-col gap-2.5">
          <div className="text-[15px] font-semibold">This screen stopped working</div>
          <div className="text-[13px] text-text-muted">
            It has been noted under Settings › Feedback and goes to Tesselyn’s developers with this computer’s version.
            The rest of the app still works.
          </div>
          <div className="font-mono text-xs break-all text-text-faint">{messageOf(this.state.failure)}</div>
          <div>
            {/* The kit's look without its component, whose class merger would weigh on every start. */}
            <button
              type="button"
              className={buttonVariants({ variant: "raised", size: "form" })}
              onClick={() => {
                forgetFailedChunks();
                this.setState({ failure: null, failed: false });
              }}
            >
              Try again
            </button>
          </div>
        </div>
      </div>
    );
  }
}
