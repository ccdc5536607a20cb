// @vitest-environment jsdom
import { useState } from "react";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { hasOption, NativeSelect, offeredChoice, optionValues } from "./native-select";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "./select";

// What jsdom lacks and the floating list calls.
beforeAll(() => {
  Element.prototype.scrollIntoView ??= () => {};
  Element.prototype.hasPointerCapture ??= () => false;
  Element.prototype.releasePointerCapture ??= () => {};
});
afterEach(cleanup);

const effort = [
  { value: "", label: "Default" },
  { value: "high", label: "High" },
];

interface Kind {
  name: string;
  /** The select as a screen would render it, with its value held in state. */
  Widget: (props: { initial: string; options: typeof effort; chosen: string[] }) => React.ReactNode;
  shown: () => string;
  choose: (label: string) => void;
}

function KitSelect({ initial, options, chosen }: { initial: string; options: typeof effort; chosen: string[] }) {
  const [value, setValue] = useState(initial);
  return (
    <Select
      value={value}
      onValueChange={(next) => {
        chosen.push(next);
        setValue(next);
      }}
    >
      <SelectTrigger aria-label="Effort">
        <SelectValue placeholder="Effort" />
      </SelectTrigger>
      <SelectContent>
        {options.map((option) => (
          <SelectItem key={option.value} value={option.value}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

function PlainSelect({ initial, options, chosen }: { initial: string; options: typeof effort; chosen: string[] }) {
  const [value, setValue] = useState(initial);
  return (
    <NativeSelect
      label="Effort"
      placeholder="Effort"
      value={value}
      onChange={(next) => {
        chosen.push(next);
        setValue(next);
      }}
    >
      {options.map((option) => (
        <option key={option.value} value={option.value}>
          {option.label}
        </option>
      ))}
    </NativeSelect>
  );
}

const kinds: Kind[] = [
  {
    name: "the kit's select",
    Widget: KitSelect,
    shown: () => screen.getByRole("combobox", { name: "Effort" }).textContent ?? "",
    choose: (label) => {
      const trigger = screen.getByRole("combobox", { name: "Effort" });
      act(() => void fireEvent.keyDown(trigger, { key: "Enter" }));
      fireEvent.click(screen.getByRole("option", { name: label }));
    },
  },
  {
    name: "the system's select",
    Widget: PlainSelect,
    shown: () => (screen.getByRole("combobox", { name: "Effort" }) as HTMLSelectElement).selectedOptions[0]?.textContent ?? "",
    choose: (label) => {
      const select = screen.getByRole("combobox", { name: "Effort" }) as HTMLSelectElement;
      const option = Array.from(select.options).find((entry) => entry.textContent === label)!;
      fireEvent.change(select, { target: { value: option.value } });
    },
  },
];

describe.each(kinds)("$name", ({ Widget, shown, choose }) => {
  it.each([
    ["an empty value that an option has", "", effort, "Default"],
    ["a value that an option has", "high", effort, "High"],
    ["a value no option has", "gone", effort, "Effort"],
    ["an empty value with no empty option", "", effort.slice(1), "Effort"],
    ["any value with no options yet", "high", [], "Effort"],
  ])("shows %s by its label, else the placeholder", (_case, initial, options, text) => {
    render(<Widget initial={initial} options={options} chosen={[]} />);
    expect(shown()).toBe(text);
  });

  it.each([
    ["the empty value", "high", "Default", ""],
    ["a value, from one no option has", "gone", "High", "high"],
    ["a value, from the empty one", "", "High", "high"],
  ])("chooses %s and then shows it", (_case, initial, label, value) => {
    const chosen: string[] = [];
    render(<Widget initial={initial} options={effort} chosen={chosen} />);
    choose(label);
    expect(chosen).toEqual([value]);
    expect(shown()).toBe(label);
  });

  it("shows the value once the options that have it arrive", () => {
    const { rerender } = render(<Widget initial="high" options={[]} chosen={[]} />);
    expect(shown()).toBe("Effort");
    rerender(<Widget initial="high" options={effort} chosen={[]} />);
    expect(shown()).toBe("High");
  });
});

describe("the options a select offers", () => {
  it("are found inside groups and fragments, by value or else by text", () => {
    const values = optionValues(
      <>
        <optgroup label="Chat">
          <option value="">None</option>
          <option value={7}>Seven</option>
        </optgroup>
        <>
          <option>by text</option>
        </>
        {false}
      </>,
    );
    expect([...values].sort()).toEqual(["", "7", "by text"]);
  });

  it.each([
    ["", true],
    ["high", true],
    ["gone", false],
  ])("hasOption(%j) is %s", (value, has) => {
    expect(hasOption(effort, value)).toBe(has);
  });

  it.each([
    { value: "b", offered: ["a", "b"], has: true },
    { value: "", offered: ["a", "b"], has: false },
    { value: "a", offered: [], has: false },
  ])("hasOption($offered, $value) over plain names is $has", ({ value, offered, has }) => {
    expect(hasOption(offered, value)).toBe(has);
  });

  it.each([
    { value: "b", offered: ["a", "b"], shown: "b" },
    { value: "c", offered: ["a", "b"], shown: "" },
    { value: "", offered: ["a"], shown: "" },
    { value: "a", offered: [], shown: "" },
    { value: "high", offered: effort, shown: "high" },
    { value: "gone", offered: effort, none: "none", shown: "none" },
    { value: "a", offered: ["a"], none: "none", shown: "a" },
  ])("offeredChoice($value, $offered, $none) is '$shown'", ({ value, offered, none, shown }) => {
    expect(offeredChoice(value, offered, none)).toBe(shown);
  });
});
