#!/usr/bin/env bash
# Sets up what is missing, builds, and runs Ardeno against a simulated logger, so that everything
# can be tried without hardware. With a display: the desktop program in demo mode (Connect, read and
# write the setup, Download, see the chart). Without one: the same round with ardeno-sim and
# ardeno-cli, leaving the log, its CSV and a picture of its chart in a folder named at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

bin=build/src
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/shell/ardeno" --demo "$@"
fi

echo "No display found (\$DISPLAY and \$WAYLAND_DISPLAY are empty): running the demo round without windows."
out="$(mktemp -d "${TMPDIR:-/tmp}/ardeno-demo.XXXXXX")"
# The CLI keeps its settings and the log folder in ARDENO_HOME, so nothing of the user's changes.
export ARDENO_HOME="$out/"

. scripts/simulator.sh
sim_pid=""
trap '[ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true' EXIT
start_simulator "$bin/sim/ardeno-sim" "$out/simulator.txt" --type 1 --model 4
echo "Simulated logger on $port"

cli="$bin/cli/ardeno-cli"
echo "== identify";       "$cli" identify --port "$port"
echo "== config read";    "$cli" config read --port "$port"
echo "== download";       "$cli" download --port "$port" | tee "$out/download.txt"
log="$(sed -n 's/^saved: //p' "$out/download.txt")"
csv="${log%.ardx}.csv"
png="${log%.ardx}.png"
echo "== export";         "$cli" export "$log" --csv "$csv" --png "$png"
echo
echo "The downloaded log and its exports are in $out:"
echo "  log:   $log"
echo "  csv:   $csv"
echo "  chart: $png"
