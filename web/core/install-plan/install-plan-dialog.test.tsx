// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { decodeInstallJob, decodeInstallPlan, type InstallJob, type InstallPlan } from "@/core/records/install";
import { InstallPlanDialog, type InstallPlanDialogProps } from "./install-plan-dialog";

afterEach(cleanup);

const plan = (fields: Partial<InstallPlan>): InstallPlan => ({ ...decodeInstallPlan({}), ...fields });
const job = (fields: Partial<InstallJob>): InstallJob => ({ ...decodeInstallJob({}), ...fields });

const installable = plan({
  available: true,
  manager: "npm",
  command: "npm install -g example-agent@1.2.3",
  steps: [
    { display: "node --version", found: true },
    { display: "npm install -g example-agent@1.2.3", found: false },
  ],
});

function show(props: Partial<InstallPlanDialogProps> = {}) {
  const onRun = props.onRun ?? vi.fn(async () => undefined);
  const onClose = props.onClose ?? vi.fn();
  const all: InstallPlanDialogProps = { title: "Install Example", plan: installable, job: null, onRun, onClose, ...props };
  const view = render(<InstallPlanDialog {...all} />);
  const rerender = (next: Partial<InstallPlanDialogProps>) => view.rerender(<InstallPlanDialog {...all} {...next} />);
  return { onRun, onClose, rerender };
}

// The dialog's own corner button is also named "Close"; the footer buttons carry the widget slot.
const footerButton = (name: string) =>
  screen.queryAllByRole("button", { name }).find((button) => button.dataset.slot === "button") as
    | HTMLButtonElement
    | undefined;
const footerNames = () =>
  screen.getAllByRole("button").filter((b) => b.dataset.slot === "button").map((b) => b.textContent);

describe("InstallPlanDialog", () => {
  it("shows the commands and offers to run them", () => {
    show();
    expect(screen.getByRole("heading", { name: "Install Example" })).toBeTruthy();
    expect(screen.getByText("Tesselyn will run these commands as you, with no administrator rights:")).toBeTruthy();
    expect(screen.getByTestId("install-steps").textContent).toBe("node --version\nnpm install -g example-agent@1.2.3");
    expect(footerNames()).toEqual(["Close", "Run install"]);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("explains a plan it cannot carry out and offers only Close", () => {
    show({
      plan: plan({ available: false, refusal: "needs a newer graphics driver", vendorUrl: "https://vendor.example/download" }),
    });
    expect(screen.getByText("Tesselyn cannot install this here by itself.")).toBeTruthy();
    expect(screen.getByRole("alert").textContent).toBe("needs a newer graphics driver");
    expect(screen.getByText("https://vendor.example/download").parentElement?.textContent).toBe(
      "Get it from https://vendor.example/download",
    );
    expect(screen.queryByTestId("install-steps")).toBeNull();
    expect(footerNames()).toEqual(["Close"]);
  });

  it("uses the caller's intro and note", () => {
    show({
      intro: "Tesselyn will run this as you, with no administrator rights, pinned to this version:",
      note: <p>Licence: MIT.</p>,
    });
    expect(screen.getByText("Tesselyn will run this as you, with no administrator rights, pinned to this version:")).toBeTruthy();
    expect(screen.getByText("Licence: MIT.")).toBeTruthy();
  });

  it.each([
    [job({ phase: "running", step: 2, stepCount: 5 }), "Installing — step 2 of 5…", ["Close", "Installing…"], true],
    [job({ phase: "succeeded", step: 5, stepCount: 5 }), "Installed.", ["Done"], null],
    [job({ phase: "failed", failureReason: "npm exited with 1" }), "npm exited with 1", ["Close", "Run install"], false],
    [job({ phase: "failed" }), "The install failed.", ["Close", "Run install"], false],
  ])("follows the job %j", (current, status, buttons, runDisabled) => {
    show({ job: current });
    expect(screen.getByText(status)).toBeTruthy();
    expect(footerNames()).toEqual(buttons);
    const run = footerButton("Installing…") ?? footerButton("Run install");
    expect(run ? run.disabled : null).toBe(runDisabled);
  });

  it("keeps a long output tail in its own scrolling block", () => {
    const tail = Array.from({ length: 40 }, (_, i) => `added ${i} packages`).join("\n");
    show({ job: job({ phase: "running", step: 1, stepCount: 2, outputTail: tail }) });
    const output = screen.getByTestId("install-output");
    expect(output.textContent).toBe(tail);
    expect(output.className).toContain("max-h-40");
    expect(output.className).toContain("overflow-y-auto");
  });

  it("runs the install and disables the button once the job runs", async () => {
    const { onRun, rerender } = show();
    await act(async () => fireEvent.click(footerButton("Run install")!));
    expect(onRun).toHaveBeenCalledTimes(1);
    rerender({ job: job({ phase: "running", step: 2, stepCount: 5 }) });
    expect(screen.getByText("Installing — step 2 of 5…")).toBeTruthy();
    expect(footerButton("Installing…")!.disabled).toBe(true);
  });

  it("shows a failed start, stays open and lets the user try again", async () => {
    const onRun = vi.fn().mockRejectedValueOnce(new Error("the daemon answered 500")).mockResolvedValue(undefined);
    const { onClose } = show({ onRun });
    await act(async () => fireEvent.click(footerButton("Run install")!));
    expect(screen.getByText("the daemon answered 500")).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
    expect(footerButton("Run install")!.disabled).toBe(false);
    await act(async () => fireEvent.click(footerButton("Run install")!));
    expect(screen.queryByText("the daemon answered 500")).toBeNull();
    expect(onRun).toHaveBeenCalledTimes(2);
  });

  it.each(["footer", "Escape"])("closes with %s, also while the install runs", (how) => {
    const { onClose, onRun } = show({ job: job({ phase: "running", step: 1, stepCount: 3 }) });
    if (how === "footer") fireEvent.click(footerButton("Close")!);
    else fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onRun).not.toHaveBeenCalled();
  });
});
