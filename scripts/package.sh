#!/usr/bin/env bash
# Builds the Debian package est30_<version>_<arch>.deb and checks it with lintian.
#
#   scripts/package.sh                  configure build-package/ (no tests, Debian's
#                                       hardening flags), build, package, lintian
#   scripts/package.sh --build-dir DIR  package a build that is already configured
#                                       (the package test uses ./test's build)
#   --output DIR    where the package goes (default: the build folder)
#   --no-lintian    skip the lintian check
#
# lintian errors fail the script; its warnings are printed. The package's path
# is the last line printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=""
output=""
lintian=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build=$2; shift 2 ;;
    --output) output=$2; shift 2 ;;
    --no-lintian) lintian=0; shift ;;
    -h|--help) sed -n '2,12s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "package.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh" dpkg-dev  # dpkg-shlibdeps; lintian is among the build's own

if [ -z "$build" ]; then
  build=$root/build-package
  if [ ! -f "$build/build.ninja" ]; then
    # Debian's flags for packages: hardening, and source paths mapped away.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    export CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
    export CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DEST30_BUILD_BENCH=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr ${CMAKE_EXTRA:-}
  fi
  cmake --build "$build" -j"$(nproc)"
fi
build=$(cd "$build" && pwd)
[ -f "$build/CPackConfig.cmake" ] || { echo "package.sh: $build is not a configured build" >&2; exit 1; }
# CPack installs what is built and builds nothing: bring the installed targets up to date.
cmake --build "$build" --target est30 krelo-host est30_plugin est30_package_docs >/dev/null
output=$(mkdir -p "${output:-$build}" && cd "${output:-$build}" && pwd)

rm -f "$output"/est30_*.deb
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$output" >"$output/cpack.log" 2>&1) || {
  cat "$output/cpack.log" >&2
  exit 1
}
deb=$(ls "$output"/est30_*.deb)

if [ "$lintian" = 1 ]; then
  status=0
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$output/lintian.log" 2>&1 || status=$?
  # Root is how this runs in CI; lintian's note about it is not about the package.
  report=$(grep -v 'running with root privileges' "$output/lintian.log" || true)
  if [ "$status" -ne 0 ]; then
    echo "$report" >&2
    echo "package.sh: lintian found errors in $deb" >&2
    exit 1
  fi
  echo "lintian: ${report:-no errors, no warnings}"
fi
echo "$deb"
