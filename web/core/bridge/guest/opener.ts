// Guest module: handing an address or a path to the system.
import { invoke } from "../host";

export const openUrl = (url: string) => invoke<null>("plugin:opener|open_url", { url });
export const openPath = (path: string) => invoke<null>("plugin:opener|open_path", { path });
