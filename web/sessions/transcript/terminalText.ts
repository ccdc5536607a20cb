// Terminal output as a terminal would show it, without control sequences.

// Operating-system commands (titles, links) run up to a bell or a string terminator. They go
// first: their introducer would otherwise be taken for a two-character escape.
const operatingSystemCommand = /\u001b\][\s\S]*?(?:\u0007|\u001b\\)/g;
// Control sequences: colours, cursor moves, erasing, private modes.
const controlSequence = /(?:\u001b\[|\u009b)[\u0030-\u003f]*[\u0020-\u002f]*[\u0040-\u007e]/g;
const twoCharacterEscape = /\u001b[\u0040-\u005a\u005c-\u005f]/g;

export function cleanTerminalText(text: string): string {
  return text
    .replace(operatingSystemCommand, "")
    .replace(controlSequence, "")
    .replace(twoCharacterEscape, "")
    .replaceAll("\r\n", "\n")
    .split("\n")
    .map((line) => {
      // A progress line redrawn with carriage returns shows its last non-empty state.
      const pieces = line.split("\r").filter((piece) => piece !== "");
      return pieces[pieces.length - 1] ?? "";
    })
    .join("\n");
}
