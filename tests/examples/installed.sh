#!/usr/bin/env bash
# The package as another project uses it: installed into a prefix of its
# own, found with find_package by a fresh configure of examples/console,
# built and run. Arguments: this build tree, the example's folder, the C++
# compiler, and the instrumentation flags the tree was built with.
set -euo pipefail
build=$1 source=$2 cxx=$3 flags=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# Each installed header compiles alone, with nothing but the installed ones.
(cd "$work/prefix/include" && find . -name '*.h' | sort) > "$work/headers"
[[ -s $work/headers ]] || fail "no headers installed"
while read -r h; do
  echo "#include \"${h#./}\"" | "$cxx" -std=c++20 -fsyntax-only -I "$work/prefix/include" -x c++ - ||
    fail "installed header $h does not compile on its own"
done < "$work/headers"

cmake -S "$source" -B "$work/hello" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/configure.log" ||
  { cat "$work/configure.log"; fail "the example does not configure against the package"; }
cmake --build "$work/hello" >"$work/build.log" || { cat "$work/build.log"; fail "the example does not build"; }

expected="Hello, world
Hello, library
GREET gave 7
Hello, evaluator
GREET('evaluator') * 2 = 18"
out=$("$work/hello/hello")
[[ $out == "$expected" ]] || fail "the example printed:
$out"

# A console program links neither FLTK nor the X libraries.
! nm -C "$work/hello/hello" | grep -q ' Fl_' || fail "FLTK is linked into the console program"
! ldd "$work/hello/hello" | grep -Eq 'libX11|libfontconfig|libfltk' || fail "X libraries are linked into the console program"

# The tables command is installed beside the libraries.
"$work/prefix/bin/zq-tables" --help | grep -q '^usage: zq-tables FOLDER' || fail "zq-tables is not installed"
echo "the installed package is found, links and runs its example"
