#!/usr/bin/env bash
# Builds the Debian package from the build tree (build/ unless LADOGRAF_BUILD_DIR says
# otherwise) and checks it with lintian; prints the package's path on the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${LADOGRAF_BUILD_DIR:-build}
bash scripts/build.sh >&2
out="$build/package"
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/ladograf_*.deb)
if command -v lintian >/dev/null; then
  # No errors allowed; warnings are printed for the record.
  lintian --fail-on error --tag-display-limit 0 "$deb"
fi
# The software centre's entry, the menu entry and the file type as installed.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
# The ID lies under the maker's domain (vx.example), a top-level domain the validator does not know.
appstreamcli validate --no-net --strict --override=cid-maybe-not-rdns=pedantic "$tree"/usr/share/metainfo/*.metainfo.xml >&2
desktop-file-validate "$tree"/usr/share/applications/*.desktop >&2
echo "$deb"
