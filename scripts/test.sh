#!/usr/bin/env bash
# Runs every test: native unit and end-to-end tests (CTest), web unit tests (Vitest), web
# browser tests (Playwright on Chromium), the Windows build's tests (CTest under Wine) and the
# check of the Windows installer a user gets.
# Installs what is missing first. Tests that need a display start their own Xvfb and D-Bus session.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh" || exit 1
build="$here/build-test"
report=$(mktemp -d)
status=0

"$here/scripts/build.sh" "$build" -DTESSELYN_TEST_BUILD=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
# The README's run configuration (what scripts/run.sh builds) must build as well: code and tests
# that only a test build defines cannot hide there. run.sh leaves the tests out of the same folder.
"$here/scripts/build.sh" --no-web "$here/build" -DCMAKE_BUILD_TYPE=Release -DTESSELYN_TEST_BUILD=OFF \
  -DTESSELYN_TESTS=ON || exit 1

(cd "$build" && ctest --output-on-failure -j"$(nproc)" --output-junit "$report/ctest.xml") || status=1
(cd "$here/web" && npx vitest run --reporter=default --reporter=json --outputFile.json="$report/unit.json") || status=1
(cd "$here/web" && npx vitest run --config vitest.e2e.config.ts --reporter=default --reporter=json --outputFile.json="$report/e2e.json") || status=1

# The Windows build: cross-compiled, its tests run under Wine in a prefix made for this run alone.
windows_started=$SECONDS
wine_prefix=
trap '[ -n "$wine_prefix" ] && "$here/scripts/wine/prefix.sh" stop "$wine_prefix"' EXIT
if "$here/scripts/build.sh" --no-web "$here/build-windows" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELYN_TEST_BUILD=ON && wine_prefix=$("$here/scripts/wine/prefix.sh"); then
  (cd "$here/build-windows" && WINEPREFIX=$wine_prefix ctest --output-on-failure -j"$(nproc)" \
    --output-junit "$report/windows.xml") || status=1
else
  status=1
fi
# The configuration a user installs (Release, no test hooks): the program and its installer alone,
# and what the installer holds.
if "$here/scripts/build.sh" --no-web --target msi "$here/build-windows-release" \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release -DTESSELYN_TEST_BUILD=OFF; then
  (cd "$here/build-windows-release" && WINEPREFIX=$wine_prefix ctest --output-on-failure -R '^windows_installer_contents$' \
    --output-junit "$report/windows-release.xml") || status=1
else
  status=1
fi
echo "Windows build and tests: $((SECONDS - windows_started)) s"

node "$here/scripts/tally.mjs" "$report" || status=1
rm -rf "$report"
exit $status
