#!/usr/bin/env bash
# Checks an installed Ardeno from the programs in BIN (default /usr/bin): the version, a log file's
# info, and a download from a simulated logger, with nothing taken from the source tree but the
# fixture log. Leaves no files behind.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-/usr/bin}

scratch="$(mktemp -d "${TMPDIR:-/tmp}/ardeno-installed.XXXXXX")"
sim_pid=""
cleanup() {
    [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
# Settings and the log folder go to the scratch folder, not to the user's.
export ARDENO_HOME="$scratch/home/"

echo "== ardeno-cli --version"
"$bin/ardeno-cli" --version
"$bin/ardeno-sim" --version

echo "== ardeno-cli info"
"$bin/ardeno-cli" info tests/data/demo_th.ardx

echo "== ardeno-sim and ardeno-cli download"
. scripts/simulator.sh
start_simulator "$bin/ardeno-sim" "$scratch/simulator.txt" --type 1 --model 4
"$bin/ardeno-cli" download --port "$port" | tee "$scratch/download.txt"
log="$(sed -n 's/^saved: //p' "$scratch/download.txt")"
samples="$(sed -n 's/^samples: //p' "$scratch/download.txt")"
if [ ! -s "$log" ] || [ "${samples:-0}" -le 0 ]; then
    echo "The download saved no log (saved: '$log', samples: '$samples')" >&2
    exit 1
fi
"$bin/ardeno-cli" info "$log" >/dev/null
echo "Installed programs in $bin: version, info and a download of $samples samples work."
