// Guest module: folder lookups and path joining done by the shell, which knows the platform's
// separators and folders.
import { invoke } from "../host";

/** The shell's numbering of its base folders. */
export enum BaseDirectory {
  Audio = 1,
  Cache = 2,
  Config = 3,
  Data = 4,
  LocalData = 5,
  Document = 6,
  Download = 7,
  Picture = 8,
  Public = 9,
  Video = 10,
  Resource = 11,
  Temp = 12,
  AppConfig = 13,
  AppData = 14,
  AppLocalData = 15,
  AppCache = 16,
  AppLog = 17,
  Desktop = 18,
  Executable = 19,
  Font = 20,
  Home = 21,
  Runtime = 22,
  Template = 23,
}

export const homeDir = () =>
  invoke<string>("plugin:path|resolve_directory", { directory: BaseDirectory.Home });

export const resolveResource = (path: string) =>
  invoke<string>("plugin:path|resolve_directory", { directory: BaseDirectory.Resource, path });

export const join = (...paths: string[]) => invoke<string>("plugin:path|join", { paths });
