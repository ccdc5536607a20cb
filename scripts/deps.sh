#!/usr/bin/env bash
# Installs what the build and the tests need: Debian's packages (only those missing) and the
# web application's npm packages (only when the lock file changed since the last install).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build ccache pkg-config git ca-certificates curl openssl
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev nlohmann-json3-dev
  libbrotli-dev zlib1g-dev libcurl4-openssl-dev libsodium-dev libpng-dev libgtest-dev libgmock-dev
  xvfb xauth dbus iproute2 xdotool webkit2gtk-driver chromium fonts-dejavu-core minisign x11-apps
  # The Windows build: Debian's cross compiler and the Windows builds of the libraries it links;
  # Wine runs its tests, msitools reads and writes installer packages.
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libgcrypt-mingw-w64-dev wine wine64 msitools
  wixl
)
# One question to dpkg for all of them: a start with nothing to install stays quick.
declare -A installed=()
while read -r name state; do
  [ "$state" = "install ok installed" ] && installed[${name%%:*}]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
# Node and npm may come from elsewhere than Debian's archive (this machine's image brings its own).
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=(); [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$here/web"
stamp=node_modules/.lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi
