// A heap snapshot of the DevTools protocol summed by what its objects are (their kind and
// constructor or type name), and what grew between two such sums.

export interface KindSum {
  count: number;
  bytes: number;
  /** Document nodes no longer in the document that something still holds. */
  detached: number;
}

interface Snapshot {
  snapshot: { meta: { node_fields: string[]; node_types: [string[], ...unknown[]] } };
  nodes: number[];
  strings: string[];
}

// Strings and compiled code are summed by kind alone: their names are their texts.
const byKindOnly = new Set(["string", "concatenated string", "sliced string", "code", "number", "hidden"]);

export function heapByKind(text: string): Map<string, KindSum> {
  const { snapshot, nodes, strings } = JSON.parse(text) as Snapshot;
  const fields = snapshot.meta.node_fields;
  const width = fields.length;
  const typeAt = fields.indexOf("type");
  const nameAt = fields.indexOf("name");
  const sizeAt = fields.indexOf("self_size");
  const detachedAt = fields.indexOf("detachedness");
  const types = snapshot.meta.node_types[0];
  const sums = new Map<string, KindSum>();
  for (let i = 0; i < nodes.length; i += width) {
    const type = types[nodes[i + typeAt]!]!;
    const name = strings[nodes[i + nameAt]!]!;
    const kind = byKindOnly.has(type) ? type : `${type} ${name.slice(0, 80)}`;
    const sum = sums.get(kind) ?? { count: 0, bytes: 0, detached: 0 };
    sum.count += 1;
    sum.bytes += nodes[i + sizeAt]!;
    // 2 marks a node the engine found detached from its document.
    if (detachedAt >= 0 && nodes[i + detachedAt] === 2) sum.detached += 1;
    sums.set(kind, sum);
  }
  return sums;
}

/** The kinds whose bytes grew from `first` to `last`, the largest growth first. */
export function heapGrowth(first: Map<string, KindSum>, last: Map<string, KindSum>) {
  const rows = [...last].map(([kind, sum]) => {
    const was = first.get(kind) ?? { count: 0, bytes: 0, detached: 0 };
    return { kind, bytes: sum.bytes - was.bytes, count: sum.count - was.count };
  });
  return rows.filter((row) => row.bytes > 0 || row.count > 0).sort((a, b) => b.bytes - a.bytes);
}
