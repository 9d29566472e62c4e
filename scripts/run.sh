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

"$bin/sim/ardeno-sim" --type 1 --model 4 >"$out/simulator.txt" 2>&1 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
port=""
for _ in $(seq 50); do
  port="$(grep -o '^/dev/[^ ]*' "$out/simulator.txt" | head -n 1 || true)"
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "The simulated logger did not start:" >&2
  cat "$out/simulator.txt" >&2
  exit 1
fi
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
