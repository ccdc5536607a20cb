// Where sessions may work: folders on a device, the user's repositories and a session's
// GitHub state.

import { sessionRequest } from "@/core/transport/apiClients";
import {
  decodeFolderListing,
  decodeGitHubStatus,
  decodeRepositoryList,
  type FolderListing,
  type GitHubStatus,
  type RepositoryList,
} from "@/core/records/folders";
import { segments } from "./request";
import { sessionPath } from "./sessions";

const REPOSITORIES_TIMEOUT_MS = 60_000;
const GITHUB_STATUS_TIMEOUT_MS = 60_000;
// Publishing creates the repository, pushes and opens a pull request.
const PUBLISH_TIMEOUT_MS = 360_000;

const foldersPath = (node: string) => `${segments("/api/sessions", node)}/folders`;

/** Without a path the daemon lists its starting folder. */
export const apiListFolders = async (node: string, path = ""): Promise<FolderListing> =>
  decodeFolderListing(
    await sessionRequest("GET", foldersPath(node) + (path === "" ? "" : `?path=${encodeURIComponent(path)}`)),
  );

export const apiCreateFolder = async (node: string, path: string): Promise<FolderListing> =>
  decodeFolderListing(await sessionRequest("POST", foldersPath(node), { path }));

export const apiListRepositories = async (node: string): Promise<RepositoryList> =>
  decodeRepositoryList(
    await sessionRequest("GET", `${segments("/api/sessions", node)}/repositories`, undefined, REPOSITORIES_TIMEOUT_MS),
  );

export const apiGetGitHubStatus = async (node: string, id: string): Promise<GitHubStatus> =>
  decodeGitHubStatus(await sessionRequest("GET", sessionPath(node, id, "/github"), undefined, GITHUB_STATUS_TIMEOUT_MS));

/** An empty title lets the daemon choose one. */
export const apiPublishToGitHub = async (node: string, id: string, title = ""): Promise<GitHubStatus> =>
  decodeGitHubStatus(
    await sessionRequest("POST", sessionPath(node, id, "/github/publish"), { title }, PUBLISH_TIMEOUT_MS),
  );
