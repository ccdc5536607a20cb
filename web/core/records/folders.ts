// Folders a session may work in, the user's GitHub repositories and a session's GitHub state.

import { asBoolean, asList, asNumber, asObject, asString, asStringList } from "./decode";

export interface FolderEntry {
  name: string;
  path: string;
  /** The folder is a git repository. */
  repository: boolean;
  branch: string;
}

export function decodeFolderEntry(value: unknown): FolderEntry {
  const o = asObject(value);
  return {
    name: asString(o.name),
    path: asString(o.path),
    repository: asBoolean(o.repository),
    branch: asString(o.branch),
  };
}

export interface FolderListing {
  path: string;
  parent: string;
  home: string;
  entries: FolderEntry[];
  canCreate: boolean;
  anyFolder: boolean;
  roots: string[];
}

export function decodeFolderListing(value: unknown): FolderListing {
  const o = asObject(value);
  return {
    path: asString(o.path),
    parent: asString(o.parent),
    home: asString(o.home),
    entries: asList(o.entries, decodeFolderEntry),
    canCreate: asBoolean(o.canCreate),
    anyFolder: asBoolean(o.anyFolder),
    roots: asStringList(o.roots),
  };
}

export interface Repository {
  nameWithOwner: string;
  description: string;
  private: boolean;
  defaultBranch: string;
  pushedAt: string;
  url: string;
}

export function decodeRepository(value: unknown): Repository {
  const o = asObject(value);
  return {
    nameWithOwner: asString(o.nameWithOwner),
    description: asString(o.description),
    private: asBoolean(o.private),
    defaultBranch: asString(o.defaultBranch),
    pushedAt: asString(o.pushedAt),
    url: asString(o.url),
  };
}

export interface RepositoryList {
  account: string;
  repositories: Repository[];
}

export function decodeRepositoryList(value: unknown): RepositoryList {
  const o = asObject(value);
  return { account: asString(o.account), repositories: asList(o.repositories, decodeRepository) };
}

export interface GitHubStatus {
  repository: string;
  branch: string;
  baseBranch: string;
  commits: number;
  uncommitted: number;
  pushed: boolean;
  pullRequest: string;
  pullRequestState: string;
}

export function decodeGitHubStatus(value: unknown): GitHubStatus {
  const o = asObject(value);
  return {
    repository: asString(o.repository),
    branch: asString(o.branch),
    baseBranch: asString(o.baseBranch),
    commits: asNumber(o.commits),
    uncommitted: asNumber(o.uncommitted),
    pushed: asBoolean(o.pushed),
    pullRequest: asString(o.pullRequest),
    pullRequestState: asString(o.pullRequestState),
  };
}
