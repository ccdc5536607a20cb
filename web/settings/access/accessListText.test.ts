import { describe, expect, it } from "vitest";
import { stopUsingText } from "./SpacesInUseCard";
import { accessListText } from "./AccessListCard";

describe("accessListText", () => {
  it.each([
    [{ privacy: "private", assignedTo: "Ana" }, "A company machine, private to Ana: the space's admins manage its runners, models and settings, but not its terminal, files or sessions."],
    [{ privacy: "private", assignedTo: "" }, "A company machine, private to the person it is assigned to: the space's admins manage its runners, models and settings, but not its terminal, files or sessions."],
    [{ privacy: "open", assignedTo: "Bo" }, "A company machine assigned to Bo, open to the space's admins."],
    [{ privacy: "open", assignedTo: "" }, "A company machine, open to the space's admins."],
    [{ privacy: "", assignedTo: "", people: 1 }, "Shared with 1 person."],
    [{ privacy: "personal", assignedTo: "" }, "Shared with 0 people."],
  ])("%j", (answer, text) => expect(accessListText({ live: true, ...answer })).toBe(text));
});

describe("stopUsingText", () => {
  it("names one session in the singular, by its agent when it has no title", () => {
    expect(stopUsingText([{ title: "", agent: "codex", node: "n" }])).toBe(
      "Stopping this disconnects 1 open session (codex on n). They keep running there, and you can pick them up again when you use this space again. Are you sure?",
    );
  });
});
