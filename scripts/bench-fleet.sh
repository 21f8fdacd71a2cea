#!/usr/bin/env bash
# Measures fleet read against the virtual meter on this machine:
#   - 50 meters over TCP with --jobs 50 and with the default jobs, against one meter's read all;
#   - 8 meters on one serial line (a pseudo-terminal), against 8 times one meter's read all;
# with the fleet run's CPU time and peak memory. Needs a build (scripts/build.sh) and GNU time.
#   bash scripts/bench-fleet.sh [TCP_METERS] [BUS_METERS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${LADOGRAF_BUILD_DIR:-build}"
cli="$build/tools/cli/ladograf-cli"
sim="$build/tools/meter-sim/meter-sim"
tcp_meters="${1:-50}"
bus_meters="${2:-8}"
work="$(mktemp -d)"
sims=()
cleanup() {
    for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Starts meter-sim with the arguments; its ready line goes to $work/$1.ready.
start_sim() {
    local name="$1"
    shift
    "$sim" "$@" >"$work/$name.ready" &
    sims+=($!)
    for _ in $(seq 100); do
        grep -q "meter-sim ready" "$work/$name.ready" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "meter-sim did not start" >&2
    exit 1
}

# Runs a command under GNU time: "wall user sys peak-KiB" on stdout; the command's own
# output goes to $work/last.out.
timed() {
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >"$work/last.out" 2>&1 || {
        cat "$work/last.out" >&2
        echo "failed: $*" >&2
        exit 1
    }
    cat "$work/time"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

export LADOGRAF_PASSWORD=1111

# TCP: one meter per port.
start_sim tcp --tcp 127.0.0.1:0 --meters "$tcp_meters"
mapfile -t ports < <(grep -o 'tcp 127.0.0.1:[0-9]*' "$work/tcp.ready" | cut -d: -f2)
{
    echo "name;link;address;level;password"
    for i in "${!ports[@]}"; do echo "m$((i + 1));tcp:127.0.0.1:${ports[$i]};1;1;"; done
} >"$work/tcp.csv"

read -r one_wall _ < <(timed "$cli" read all --tcp "127.0.0.1:${ports[0]}" --address 1 --password 1111 --cfg "$work/one.cfg")
read -r all_wall all_user all_sys all_peak < <(timed "$cli" fleet read --meters "$work/tcp.csv" --dir "$work/tcp50" --jobs "$tcp_meters")
read -r def_wall def_user def_sys def_peak < <(timed "$cli" fleet read --meters "$work/tcp.csv" --dir "$work/tcp16")

# One serial line with several device addresses.
start_sim bus --pty "$work/bus" --meters "$bus_meters"
{
    echo "name;link;address;level;password"
    for i in $(seq "$bus_meters"); do echo "b$i;serial:$work/bus@115200;$i;1;"; done
} >"$work/bus.csv"
read -r bus_one _ < <(timed "$cli" read all --serial "$work/bus" --baud 115200 --address 1 --password 1111 --cfg "$work/bus1.cfg")
read -r bus_wall bus_user bus_sys bus_peak < <(timed "$cli" fleet read --meters "$work/bus.csv" --dir "$work/bus-out")
bus_floor=$(awk -v a="$bus_one" -v n="$bus_meters" 'BEGIN { printf "%.2f", a * n }')

printf 'one meter, read all over TCP:        %6.2f s\n' "$one_wall"
printf 'fleet read, %3d meters, --jobs %-3d:  %6.2f s  (%s x one meter)  cpu %.2f s  peak %d KiB\n' \
    "$tcp_meters" "$tcp_meters" "$all_wall" "$(ratio "$all_wall" "$one_wall")" "$(awk -v u="$all_user" -v s="$all_sys" 'BEGIN { print u + s }')" "$all_peak"
printf 'fleet read, %3d meters, default jobs: %6.2f s  (%s x one meter)  cpu %.2f s  peak %d KiB\n' \
    "$tcp_meters" "$def_wall" "$(ratio "$def_wall" "$one_wall")" "$(awk -v u="$def_user" -v s="$def_sys" 'BEGIN { print u + s }')" "$def_peak"
printf 'one meter, read all on the serial line: %6.2f s; %d times that: %6.2f s\n' "$bus_one" "$bus_meters" "$bus_floor"
printf 'fleet read, %d meters on one line:      %6.2f s  (%s x the floor)  cpu %.2f s  peak %d KiB\n' \
    "$bus_meters" "$bus_wall" "$(ratio "$bus_wall" "$bus_floor")" "$(awk -v u="$bus_user" -v s="$bus_sys" 'BEGIN { print u + s }')" "$bus_peak"
