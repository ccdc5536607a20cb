// One request that follows what it asks about: asked again whenever the key changes, and an
// answer for an earlier key is dropped, so a slow answer never lands on newer choices.
import { useEffect, useState } from "react";
import { extractErrorText } from "@/core/display/errors";

export interface CurrentAnswer<T> {
  value: T | null;
  error: string | null;
  loading: boolean;
}

const idle = { value: null, error: null, loading: false };

/** `key` null asks nothing and clears the last answer. */
export function useCurrentAnswer<T>(key: string | null, load: () => Promise<T>): CurrentAnswer<T> {
  const [answer, setAnswer] = useState<CurrentAnswer<T> & { key: string | null }>({ ...idle, key: null });
  useEffect(() => {
    if (key === null) return;
    let current = true;
    setAnswer({ ...idle, loading: true, key });
    load().then(
      (value) => current && setAnswer({ value, error: null, loading: false, key }),
      (error: unknown) => current && setAnswer({ value: null, error: extractErrorText(error), loading: false, key }),
    );
    return () => {
      current = false;
    };
    // The key names everything the request depends on.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);
  // Until the effect has run for a new key, the old answer is not shown for it.
  return answer.key === key ? answer : { ...idle, loading: key !== null };
}
