// The application's version as reports carry it: the shell's own inside the desktop window,
// "dev" in a plain browser or when the shell cannot tell.
import { useEffect, useState } from "react";
import { appVersion } from "@/core/bridge/guest";
import { inWebView } from "@/core/bridge/host";

const DEV_VERSION = "dev";
let known: Promise<string> | null = null;

export function readAppVersion(): Promise<string> {
  if (!inWebView()) return Promise.resolve(DEV_VERSION);
  known ??= appVersion().then(
    (version) => (typeof version === "string" && version !== "" ? version : DEV_VERSION),
    () => DEV_VERSION,
  );
  return known;
}

/** The version for a component: "dev" until it is known. */
export function useAppVersion(): string {
  const [version, setVersion] = useState(DEV_VERSION);
  useEffect(() => {
    let shown = true;
    void readAppVersion().then((known) => shown && setVersion(known));
    return () => {
      shown = false;
    };
  }, []);
  return version;
}
