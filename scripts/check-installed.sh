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
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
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
"$bin/ardeno-sim" --type 1 --model 4 >"$scratch/simulator.txt" 2>&1 &
sim_pid=$!
port=""
for _ in $(seq 50); do
    port="$(grep -o '^/dev/[^ ]*' "$scratch/simulator.txt" | head -n 1 || true)"
    [ -n "$port" ] && break
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "The simulated logger did not start:" >&2
    cat "$scratch/simulator.txt" >&2
    exit 1
fi
"$bin/ardeno-cli" download --port "$port" | tee "$scratch/download.txt"
log="$(sed -n 's/^saved: //p' "$scratch/download.txt")"
samples="$(sed -n 's/^samples: //p' "$scratch/download.txt")"
if [ ! -s "$log" ] || [ "${samples:-0}" -le 0 ]; then
    echo "The download saved no log (saved: '$log', samples: '$samples')" >&2
    exit 1
fi
"$bin/ardeno-cli" info "$log" >/dev/null
echo "Installed programs in $bin: version, info and a download of $samples samples work."
