# Sourced by the scripts that run a simulated logger. start_simulator PROGRAM OUTPUT [ARGS...] starts
# ardeno-sim in the background with its output in OUTPUT and sets sim_pid and port (the
# pseudo-terminal it serves); it fails, showing what the simulator said, when no path comes in 5 s.
start_simulator() {
    local program=$1 output=$2
    shift 2
    "$program" "$@" >"$output" 2>&1 &
    sim_pid=$!
    port=""
    for _ in $(seq 50); do
        port="$(grep -o '^/dev/[^ ]*' "$output" | head -n 1 || true)"
        [ -n "$port" ] && return 0
        sleep 0.1
    done
    echo "The simulated logger did not start:" >&2
    cat "$output" >&2
    return 1
}
