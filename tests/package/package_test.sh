#!/usr/bin/env bash
# The Debian package as a plant installs it: built by scripts/package.sh from
# this build, unpacked into a scratch root with dpkg-deb -x, and its programs
# run from there with nothing of the build or the source tree in reach.
#   package_test.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$3

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
# package.sh fails on lintian errors and prints its warnings.
"$source_dir/scripts/package.sh" --build-dir "$build_dir" --output "$work" >"$work/package.out"
cat "$work/package.out"
deb=$(tail -n 1 "$work/package.out")

# What dpkg and apt read.
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "est30_${version}_$(dpkg --print-architecture).deb" ] || fail "package file name $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = est30 ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
# From dpkg-shlibdeps: the libraries the binaries link, with their versions.
for lib in libqt6core6 libqt6widgets6 libsqlite3-0 zlib1g libdeflate0 libharfbuzz-subset0 libc6; do
  [[ "$depends" == *"$lib ("* ]] || fail "Depends lacks $lib: $depends"
done
# The fonts no binary links.
[[ "$depends" == *fonts-liberation* ]] || fail "Depends lacks fonts-liberation: $depends"

root=$work/root
dpkg-deb -x "$deb" "$root"
arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
private=usr/lib/$arch/est30/$version
for f in usr/bin/est30 usr/bin/krelo-host "$private/libest30.so" "$private/libest30_db.so" \
         usr/share/man/man1/est30.1.gz usr/share/man/man1/krelo-host.1.gz \
         usr/share/doc/est30/copyright usr/share/doc/est30/changelog.gz; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done

# Nothing installed names the build or the source tree.
for tree in "$build_dir" "$source_dir"; do
  hits=$(grep -rlF -- "$tree" "$root" || true)
  [ -z "$hits" ] || fail "refers to $tree: $hits"
done
for f in usr/bin/est30 usr/bin/krelo-host "$private/libest30.so"; do
  runpath=$(readelf -d "$root/$f" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
  [[ "$runpath" == '$ORIGIN'* && "$runpath" != *:* ]] || fail "/$f: RUNPATH '$runpath'"
done

# The programs run from the scratch root on their own: no LD_LIBRARY_PATH,
# settings and home of their own.
export HOME=$work/home XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
unset LD_LIBRARY_PATH
est30=$root/usr/bin/est30
host=$root/usr/bin/krelo-host
loaded=$(ldd "$est30" | sed -n 's/.*libest30_db.so => \(.*\) (0x.*/\1/p')
[ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$root/$private/libest30_db.so" ] \
  || fail "est30 does not load the package's libest30_db.so: $(ldd "$est30" | grep est30)"

[ "$("$est30" --version)" = "est30 $version" ] || fail "est30 --version: $("$est30" --version)"
[ "$("$host" --version)" = "krelo-host $version" ] || fail "krelo-host --version: $("$host" --version)"

# Every option a usage names is in the manual page.
man=$(zcat "$root/usr/share/man/man1/est30.1.gz" | sed 's/\\-/-/g')
host_man=$(zcat "$root/usr/share/man/man1/krelo-host.1.gz" | sed 's/\\-/-/g')
check_usage() {  # name, manual text, program and arguments
  local name=$1 text=$2
  shift 2
  local usage
  usage=$("$@") || { fail "$name --help exits $?"; return; }
  [[ "$usage" == usage:* ]] || fail "$name --help: $usage"
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
    grep -q -- "$option" <<<"$text" || fail "the manual page lacks $option of $name"
  done
}
check_usage est30 "$man" "$est30" --help
for command in demo-db sql report; do
  check_usage "est30 $command" "$man" "$est30" "$command" --help
  grep -q "^\.SS \"$command" <<<"$man" || fail "the manual page has no section for $command"
done
check_usage krelo-host "$host_man" "$host" --help

# A plant from the installed tool, and its report as PDF with the fonts found.
cd "$work"
"$est30" demo-db plant.db --lots 300 >demo.out 2>&1 || fail "est30 demo-db: $(cat demo.out)"
"$est30" report --db plant.db --pdf report.pdf >report.out 2>&1 || fail "est30 report --pdf: $(cat report.out)"
if [ -f report.pdf ]; then
  pdftotext report.pdf report.txt
  grep -q "Produção Bloqueada" report.txt || fail "the PDF lacks the report's title"
  pdffonts report.pdf >fonts.txt
  grep -q "LiberationSans.*yes yes" fonts.txt || fail "the PDF embeds no Liberation Sans: $(cat fonts.txt)"
fi

# The demo host loads the installed module from its private folder, with its
# translations: the Spanish window is not the Portuguese one.
for language in 1 2; do
  "$host" --db plant.db --language "$language" --screenshot "window$language.png" >host.out 2>&1 \
    || fail "krelo-host --language $language: $(cat host.out)"
  ! grep -q "translations for language" host.out || fail "krelo-host --language $language: $(cat host.out)"
done
if [ -f window1.png ] && [ -f window2.png ] && cmp -s window1.png window2.png; then
  fail "the window in Spanish looks as the one in Portuguese"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failed checks" >&2
  exit 1
fi
echo "the package installs and runs from $root"
