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
# Configures and builds a project (folder $1) in $2 against the installed
# package, with this tree's compiler and instrumentation.
build_on_package() {
  { cmake -S "$1" -B "$2" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" && cmake --build "$2"; } >"$2.log" 2>&1 ||
    { cat "$2.log"; fail "$1 does not build against the installed package"; }
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# Each installed header compiles alone, with nothing but the installed ones.
(cd "$work/prefix/include" && find . -name '*.h' | sort) > "$work/headers"
[[ -s $work/headers ]] || fail "no headers installed"
while read -r h; do
  echo "#include \"${h#./}\"" | "$cxx" -std=c++20 -fsyntax-only -I "$work/prefix/include" -x c++ - ||
    fail "installed header $h does not compile on its own"
done < "$work/headers"

build_on_package "$source" "$work/hello"

expected="Hello, world
Hello, library
GREET gave 7
Hello, evaluator
GREET('evaluator') * 2 = 18"
out=$("$work/hello/hello")
[[ $out == "$expected" ]] || fail "the example printed:
$out"

# A console program links neither FLTK nor the X libraries.
# (Read from files: grep -q would end the pipe early, which pipefail counts.)
nm -C "$work/hello/hello" > "$work/hello.symbols"
ldd "$work/hello/hello" > "$work/hello.libraries"
! grep -qi ' fl_' "$work/hello.symbols" || fail "FLTK is linked into the console program"
! grep -Eq 'libX11|libfontconfig|libfltk' "$work/hello.libraries" || fail "X libraries are linked into the console program"

# The FLTK back end is a target of its own, which a program that draws adds.
mkdir -p "$work/gui"
cat > "$work/gui/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.21)
project(gui LANGUAGES CXX)
find_package(zqlib 1.0 REQUIRED)
add_executable(gui gui.cpp)
target_link_libraries(gui PRIVATE zqlib::zqlib zqlib::kit_fltk)
CMAKE
cat > "$work/gui/gui.cpp" <<'CPP'
#include "kit/fltk/fltk.h"
int main() { kit::useFltk(); }
CPP
build_on_package "$work/gui" "$work/gui/build"
nm -C "$work/gui/build/gui" > "$work/gui.symbols"
grep -qi ' fl_' "$work/gui.symbols" || fail "the FLTK back end links no FLTK"

# The tables command is installed beside the libraries.
[[ $("$work/prefix/bin/zq-tables" --help) == "usage: zq-tables FOLDER"* ]] || fail "zq-tables is not installed"
echo "the installed package is found, links and runs its example"
