#!/usr/bin/env bash
# Adds this source tree to the parent project in parent/ with
# add_subdirectory and checks what the parent gets: its build type left
# empty, no GoogleTest or Python looked for, no test or example in its `all`,
# the libraries built clean under the parent's -Wconversion -Werror and
# usable, and an install of the parent's program alone unless it sets
# QUILLMARC_INSTALL. Then the same parent with BUILD_SHARED_LIBS left OFF
# must be refused at configure, with the reason and the way out.
# Arguments: this source tree, then the C and C++ compilers to use.
set -euo pipefail
source_dir=$1 c_compiler=$2 cxx_compiler=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
parent="$source_dir/tests/install/parent"
configure=(cmake -S "$parent" -DQUILLMARC_SOURCE_DIR="$source_dir" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
           -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$cxx_compiler")

"${configure[@]}" -B "$work/build" >"$work/configure.log"
cache="$work/build/CMakeCache.txt"
grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$cache" || { echo "build type set in the cache"; exit 1; }
if grep -iE '^[A-Za-z0-9_]*(gtest|python)[A-Za-z0-9_]*[:=]' "$cache"; then
  echo "the parent's configure looked for GoogleTest or Python"
  exit 1
fi

cmake --build "$work/build" -j4 >"$work/build.log"
# The one program of `all` is the parent's own.
programs=$(find "$work/build" -name CMakeFiles -prune -o -type f -perm -u+x ! -name '*.so*' -print)
if [ "$programs" != "$work/build/parent_app" ]; then
  printf 'programs built besides parent_app:\n%s\n' "$programs"
  exit 1
fi
"$work/build/parent_app"

# The parent's warnings reached the libraries' own sources.
python3 - "$work/build/compile_commands.json" <<'PY'
import json, sys
commands = [c["command"] for c in json.load(open(sys.argv[1])) if "/core/src/engine/" in c["file"]]
if not commands or not all("-Wconversion" in c and "-Werror" in c for c in commands):
    sys.exit("the parent's warning options did not reach the core's sources")
PY

cmake --install "$work/build" --prefix "$work/installed" >/dev/null
installed=$(cd "$work/installed" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$installed" = "bin/parent_app" ] || { printf 'the parent installed:\n%s\n' "$installed"; exit 1; }
echo "installed by the parent: $installed"
# Installing changes how the libraries are linked: the option asks for a build.
"${configure[@]}" -B "$work/build" -DQUILLMARC_INSTALL=ON >/dev/null
cmake --build "$work/build" -j4 >>"$work/build.log"
cmake --install "$work/build" --prefix "$work/installed-all" >/dev/null
for file in dds_c.h zorvex.h libquillmarc.so.1 libquillmar.so.1 quillmarcConfig.cmake quillmarc.pc; do
  [ -n "$(find "$work/installed-all" -name "$file")" ] || { echo "$file not installed"; exit 1; }
done
echo "with QUILLMARC_INSTALL ON: quillmarc installed too"

if "${configure[@]}" -B "$work/static" -DPARENT_LEAVES_STATIC=ON >"$work/static.log" 2>&1; then
  echo "a parent with BUILD_SHARED_LIBS OFF was not refused"
  exit 1
fi
grep -q 'quillmarc builds shared libraries only' "$work/static.log"
grep -q 'replaces it with the vendor' "$work/static.log"
grep -q 'set(BUILD_SHARED_LIBS ON)' "$work/static.log"
echo "refused with BUILD_SHARED_LIBS OFF"
