// The playground's request as a curl command line for bash or zsh, with a gateway key from the
// environment in place of this window's control token.
import { daemonBaseUrl } from "@/core/transport/daemon";
import { bodyStreams, readBody } from "./body";
import { endpointHeaders, type PlaygroundEndpoint } from "./endpoints";

/** Inside single quotes nothing is special but the quote itself: close, escaped quote, reopen. */
const singleQuoted = (text: string) => `'${text.replaceAll("'", `'\\''`)}'`;

export function buildCurl(endpoint: PlaygroundEndpoint, bodyText: string): string {
  const post = endpoint.method === "POST";
  const reading = readBody(bodyText);
  const lines = [`curl ${post && bodyStreams(reading) ? "-N " : ""}${daemonBaseUrl}${endpoint.path}`];
  lines.push(
    endpoint.api === "anthropic" ? `  -H "x-api-key: $TESSELYN_KEY"` : `  -H "Authorization: Bearer $TESSELYN_KEY"`,
  );
  for (const header of endpointHeaders(endpoint)) lines.push(`  -H "${header.name}: ${header.value}"`);
  if (post) lines.push(`  -d ${singleQuoted(reading.ok ? JSON.stringify(reading.value) : bodyText)}`);
  return lines.join(" \\\n");
}
