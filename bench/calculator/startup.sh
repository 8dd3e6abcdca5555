#!/usr/bin/env bash
# One run under Xvfb with openbox: time from start to the first mapped window,
# the CPU time used up to then, and resident memory (1 s after the map) for
# this calculator, xcalc and galculator, each the median of RUNS starts after
# one warm-up start.
#   bench/calculator/startup.sh [BUILD_DIR] [RUNS] [DISPLAY_NUMBER]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-9}
display=:${3:-85}
first_map=$build/bench/calculator/calculator_first_map
for f in "$first_map" "$build/src/calculator/calculator"; do
  [[ -x $f ]] || { echo "missing $f: build the tree first" >&2; exit 2; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -S /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.05; done
[[ $(cat "/tmp/.X${display#:}-lock" 2>/dev/null | tr -d ' ') == "${pids[0]}" ]] || {
  echo "display $display is in use: give another number" >&2
  exit 2
}
export DISPLAY=$display HOME=$work
# The socket exists before the server takes connections.
for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
mkdir -p "$work/bin"
cp "$build/src/calculator/calculator" "$work/bin/calculator"

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# Prints "<median ms> <median CPU ms> <median rss kB>" for one program.
measure() {
  "$first_map" 1000 "$@" >/dev/null
  local out=$work/runs.txt
  : >"$out"
  for _ in $(seq "$runs"); do "$first_map" 1000 "$@" >>"$out"; done
  echo "$(cut -d' ' -f1 "$out" | median) $(cut -d' ' -f2 "$out" | median) $(cut -d' ' -f3 "$out" | median)"
}

read -r calc_ms calc_cpu calc_kb < <(measure "$work/bin/calculator")
read -r xcalc_ms xcalc_cpu xcalc_kb < <(measure xcalc)
read -r gcalc_ms gcalc_cpu gcalc_kb < <(measure galculator)

printf '%-12s %12s %12s %12s\n' program "start (ms)" "CPU (ms)" "RSS (kB)"
printf '%-12s %12s %12s %12s\n' calculator "$calc_ms" "$calc_cpu" "$calc_kb" xcalc "$xcalc_ms" "$xcalc_cpu" "$xcalc_kb" \
  galculator "$gcalc_ms" "$gcalc_cpu" "$gcalc_kb"
awk -v c="$calc_ms" -v x="$xcalc_ms" -v g="$gcalc_ms" -v cc="$calc_cpu" -v xc="$xcalc_cpu" -v gc="$gcalc_cpu" \
  -v ck="$calc_kb" -v xk="$xcalc_kb" -v gk="$gcalc_kb" 'BEGIN {
  printf "start ratio: %.2fx xcalc (target at most 0.80x), %.2fx galculator\n", c / x, c / g
  printf "CPU ratio:   %.2fx xcalc (target at most 1.50x), %.2fx galculator\n", cc / xc, cc / gc
  printf "RSS ratio:   %.2fx xcalc, %.2fx galculator; %.1f MiB (target at most 10 MiB)\n", ck / xk, ck / gk, ck / 1024
}'
