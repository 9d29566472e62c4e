#!/usr/bin/env bash
# The bash completion of ardeno-cli, run the way bash-completion runs it: the command line split into
# COMP_WORDS as bash splits it (a `=` is a word of its own), the function called, COMPREPLY read.
# Usage: completion_test.sh COMPLETION_FILE ARDENO_CLI [BASH_COMPLETION]
set -uo pipefail
completion=$1 cli=$2
bash_completion=${3:-/usr/share/bash-completion/bash_completion}
# shellcheck source=/dev/null
source "$bash_completion" || exit 1
# shellcheck source=/dev/null
source "$completion" || exit 1

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# compopt only works inside a completion bash started; here it records what the function asked for.
nospace=0
compopt() { [[ "$*" == *"-o nospace"* ]] && nospace=1; return 0; }

# Completes LINE (the cursor at its end) and prints the candidates sorted, one a line.
complete_line() {
    local line=$1 word
    COMP_WORDS=()
    read -ra parts <<<"$line"
    for word in "${parts[@]}"; do
        while [[ $word == *=* ]]; do
            [[ -n ${word%%=*} ]] && COMP_WORDS+=("${word%%=*}")
            COMP_WORDS+=("=")
            word=${word#*=}
        done
        [[ -n $word ]] && COMP_WORDS+=("$word")
    done
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    nospace=0
    _ardeno_cli "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
    local line=$1 expected actual
    expected=$(tr ' ' '\n' <<<"$2" | sed '/^$/d' | sort)
    actual=$(complete_line "$line" | sed '/^$/d')
    [[ $actual == "$expected" ]] || fail "'$line' gives [$(echo $actual)], expected [$(echo $expected)]"
}

# Commands, subcommands, options and the values of options.
cases=(
    "ardeno-cli con|config convert"
    "ardeno-cli --v|--version"
    "ardeno-cli config |read write"
    "ardeno-cli state s|standby stop"
    "ardeno-cli service |calibration gprs gprs-print gsm"
    "ardeno-cli service gprs |read write"
    "ardeno-cli frame |command identify"
    "ardeno-cli download --|--manual --port"
    "ardeno-cli config read --port /dev/ttyACM0 --|--json --port"
    "ardeno-cli export demo.ardx --s|--show-dew-point --size"
    "ardeno-cli export demo.ardx --th-combined |0 1"
    "ardeno-cli db-config --kind |0 1 2 111 default"
    "ardeno-cli realtime --port P --count |"
    # Keys of the writes, with `=` and no space after them, and the values of the listed ones.
    "ardeno-cli config write --port P hi|high1= high2= high3= high4="
    "ardeno-cli config write --port P channel-name|channel-name1= channel-name2= channel-name3= channel-name4= channel-name5= channel-name6= channel-name7= channel-name8="
    "ardeno-cli service gsm write --port P |number1= number2= number3= interval="
    "ardeno-cli service gprs-print write --port P t|text1= text2="
    "ardeno-cli service calibration write --port P std8.|std8.1= std8.2= std8.3= std8.4= std8.5="
    "ardeno-cli channels write --port P current-l|current-low1= current-low2="
    "ardeno-cli channels write --port P m|mode= multiplier="
    "ardeno-cli channels write --port P mode=|COUNT RATE"
    "ardeno-cli channels write --port P mode=R|RATE"
    "ardeno-cli input-scaling write --port P thermocouple2=|K J E T R S B"
    "ardeno-cli input-scaling write --port P unit|unit1= unit2= unit3= unit4="
    # A read takes no keys.
    "ardeno-cli config read --port P na|"
)
for case in "${cases[@]}"; do
    expect "${case%%|*}" "${case#*|}"
done

complete_line "ardeno-cli config write --port P na" >/dev/null
[[ $nospace == 1 ]] || fail "a key is completed with a space after its ="

# The first word offers every command the program lists, and nothing else.
listed=$("$cli" help | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p')
[[ -n $listed ]] || fail "ardeno-cli help lists no commands"
expect "ardeno-cli " "$listed --help --version"

# Every option a command's usage names is completed for that command.
while read -r command usage; do
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
        complete_line "ardeno-cli $command --" | grep -qx -- "$option" ||
            fail "'ardeno-cli $command --' does not offer $option"
    done
done < <("$cli" help | sed -n 's/^  \([a-z][a-z-]*\)\(.*\)/\1 \2/p')

# --port offers the serial devices that exist and the ports the program lists (here a stand-in
# program whose `ports` names two).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/fake-cli" <<'PORTS'
#!/bin/sh
[ "$1" = ports ] && printf 'COM2   /dev/ttyACM7\nCOM20  /dev/ttyUSB3\n'
PORTS
chmod +x "$scratch/fake-cli"
devices=$(compgen -G '/dev/ttyACM*')
expect "$scratch/fake-cli download --port /dev/ttyACM" "$(printf '%s\n' /dev/ttyACM7 $devices | sort -u)"
devices=$(compgen -G '/dev/tty[AUS]*' | grep -E '^/dev/tty(ACM|USB|S)')
expect "$scratch/fake-cli identify --port /dev/tty" "$(printf '%s\n' /dev/ttyACM7 /dev/ttyUSB3 $devices | sort -u)"

# Log files: .ardx files and folders, not other files.
mkdir "$scratch/logs" "$scratch/logs/old"
touch "$scratch/logs/a.ardx" "$scratch/logs/b.ardx" "$scratch/logs/a.csv"
(cd "$scratch/logs" && expect "ardeno-cli info " "a.ardx b.ardx old" && exit $failures) || failures=$((failures + 1))
(cd "$scratch/logs" && expect "ardeno-cli export a.ardx --csv a" "a.csv" && exit $failures) || failures=$((failures + 1))

[ $failures -eq 0 ] || exit 1
echo "completion: ${#cases[@]} cases and the command list checked"
