#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, then builds the README's
# example program outside the tree against it and runs it twice: built with
# the README's CMakeLists.txt through find_package, and with pkg-config.
# Then once more with one letter wrong in the type name it gives
# create_topic: it must name the call that failed and exit 1, not crash.
set -euo pipefail
build_dir=$1 readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The first ```c and the first ```cmake block of the README.
mkdir -p "$work/app"
awk '/^```c$/ {on = 1; next} on && /^```$/ {exit} on' "$readme" > "$work/app/main.c"
awk '/^```cmake$/ {on = 1; next} on && /^```$/ {exit} on' "$readme" > "$work/app/CMakeLists.txt"
[ -s "$work/app/main.c" ] && [ -s "$work/app/CMakeLists.txt" ]

# As the README installs: stripped, so no debug information is left.
cmake --install "$build_dir" --prefix "$work/prefix" --strip >/dev/null
for lib in "$work"/prefix/lib*/libquillmar*.so.*.*; do
  if readelf -S "$lib" | grep -q '\.debug_'; then echo "$lib keeps debug information"; exit 1; fi
done
pcdir=$(dirname "$(find "$work/prefix" -name quillmarc.pc)")

cmake -S "$work/app" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/app"

export PKG_CONFIG_PATH="$pcdir"
# The libdir, and so the run path, is the plain path of the installed libraries.
libdir=$(pkg-config --variable=libdir quillmarc)
[ "$libdir" = "$(cd "$work/prefix/lib" && pwd)" ] || { echo "libdir $libdir"; exit 1; }
cc -std=c99 -Wall -Wextra -pedantic -Werror "$work/app/main.c" -o "$work/pc-app" \
   $(pkg-config --cflags --libs quillmarc) -Wl,-rpath,"$libdir"
readelf -d "$work/pc-app" | grep -q "RUNPATH.*\[$libdir\]"
"$work/pc-app"

# "Reading" registered, "Readings" asked for: create_topic answers NULL.
sed 's/"Temperatures", "Reading"/"Temperatures", "Readings"/' "$work/app/main.c" > "$work/misspelt.c"
if cmp -s "$work/app/main.c" "$work/misspelt.c"; then echo "no type name to misspell"; exit 1; fi
cc -std=c99 -Wall -Wextra -pedantic -Werror "$work/misspelt.c" -o "$work/misspelt-app" \
   $(pkg-config --cflags --libs quillmarc) -Wl,-rpath,"$libdir"
status=0
"$work/misspelt-app" >"$work/misspelt.out" 2>"$work/misspelt.err" || status=$?
if [ "$status" -ne 1 ] || [ -s "$work/misspelt.out" ] ||
   ! grep -qx 'DDS_DomainParticipant_create_topic(.*"Readings".*) answered NULL' "$work/misspelt.err" ||
   [ "$(wc -l < "$work/misspelt.err")" -ne 1 ]; then
  echo "with the type name misspelt: exit status $status, stdout:"; cat "$work/misspelt.out"
  echo "stderr:"; cat "$work/misspelt.err"
  exit 1
fi
echo "with the type name misspelt: $(cat "$work/misspelt.err"), exit status 1"
