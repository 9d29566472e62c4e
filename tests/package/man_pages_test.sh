#!/usr/bin/env bash
# The manual pages as man shows them: each renders without a warning from man and groff, carries the
# version the programs print, and names every command and option the programs' own usage lists, so
# that a command added to a program without its page is caught here.
# Usage: man_pages_test.sh MAN_DIR ARDENO_CLI ARDENO_SIM
set -euo pipefail
man_dir=$1 cli=$2 sim=$3
export LC_ALL=C MANWIDTH=200
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
render() { man -l "$man_dir/$1.1.gz" 2>/dev/null | col -b; }

pages=("$man_dir"/*.1.gz)
[ ${#pages[@]} -ge 2 ] || fail "no manual pages in $man_dir"
version=$("$cli" --version | awk '{ print $2 }')
for page in "${pages[@]}"; do
    name=$(basename "$page" .1.gz)
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name(1) gives warnings: $warnings"
    text=$(render "$name")
    grep -q "^NAME" <<<"$text" || fail "$name(1) has no NAME section"
    grep -q "Ardeno $version" <<<"$text" || fail "$name(1) does not carry version $version"
done

cli_page=$(render ardeno-cli)
commands=$("$cli" help | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p')
[ -n "$commands" ] || fail "ardeno-cli help lists no commands"
for command in $commands; do
    grep -qE "^       $command([ ,]|$)" <<<"$cli_page" || fail "ardeno-cli(1) has no entry for '$command'"
    usage=$("$cli" help | grep -E "^  $command( |$)")
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
        grep -qF -- "$option" <<<"$cli_page" || fail "ardeno-cli(1) does not name $option of '$command'"
    done
done

sim_page=$(render ardeno-sim)
for option in $("$sim" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qE -- "^       $option( |$)" <<<"$sim_page" || fail "ardeno-sim(1) does not describe $option"
done

[ $failures -eq 0 ] || exit 1
echo "manual pages: ${#pages[@]} checked"
