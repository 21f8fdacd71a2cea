#!/bin/bash
# Reads every page of a noisy virtual meter RUNS times per bit error rate, with the reply
# check and without it (as the protocol's first program read), and counts the reads that
# completed, those that failed with a message, and those that saved a file differing from a
# clean read (the meter's running clock aside). Each rate and mode has its own meter, all
# at once.
#   scripts/bench-noise.sh [RUNS] [BUILD_DIR]        (default 200, build)
set -u
RUNS=${1:-200}
BUILD=$(realpath "${2:-build}")
CLI=$BUILD/tools/cli/ladograf-cli
SIM=$BUILD/tools/meter-sim/meter-sim
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
LINK=(--address 1 --level 1 --password 1111)

"$CLI" new "$WORK/base.cfg" || exit 1
"$SIM" --tcp 127.0.0.1:0 > "$WORK/clean.ready" &
CLEAN=$!
sleep 0.5
PORT=$(sed -n 's/.*tcp [0-9.]*:\([0-9]*\).*/\1/p' "$WORK/clean.ready")
cp "$WORK/base.cfg" "$WORK/clean.cfg"
"$CLI" read all --tcp 127.0.0.1:"$PORT" "${LINK[@]}" --cfg "$WORK/clean.cfg" || exit 1
kill -TERM $CLEAN

run() {  # RATE MODE SEED
  local dir=$WORK/$1-$2 extra=()
  mkdir -p "$dir"
  [ "$2" = unchecked ] && extra=(--no-reply-check --retries 0)
  "$SIM" --tcp 127.0.0.1:0 --fault noise="$1" --seed "$3" > "$dir/ready" &
  local sim=$! port
  sleep 0.5
  port=$(sed -n 's/.*tcp [0-9.]*:\([0-9]*\).*/\1/p' "$dir/ready")
  local completed=0 wrong=0 failed=0 told=0 started=$(date +%s%N)
  for i in $(seq 1 "$RUNS"); do
    cp "$WORK/base.cfg" "$dir/read.cfg"
    if "$CLI" read all --tcp 127.0.0.1:"$port" "${LINK[@]}" --cfg "$dir/read.cfg" "${extra[@]}" \
        > /dev/null 2> "$dir/err"; then
      completed=$((completed + 1))
      "$CLI" diff "$WORK/clean.cfg" "$dir/read.cfg" | grep -qv '^set_\(year\|month\|day\|hour\|minute\|second\):' \
        && wrong=$((wrong + 1))
    else
      failed=$((failed + 1))
      [ -s "$dir/err" ] && told=$((told + 1))
    fi
  done
  kill -TERM $sim
  printf '%-6s %-9s completed %3d  saved wrong %3d  failed %3d (with a message %3d)  %.2f s a read\n' "$1" "$2" \
    $completed $wrong $failed $told "$(echo "($(date +%s%N) - $started) / $RUNS / 1000000000" | bc -l)"
}

seed=1
for rate in 1e-5 1e-4 1e-3; do
  for mode in checked unchecked; do
    run "$rate" "$mode" $seed > "$WORK/$rate-$mode.line" &
    seed=$((seed + 1))
  done
done
wait
for rate in 1e-5 1e-4 1e-3; do cat "$WORK/$rate-checked.line" "$WORK/$rate-unchecked.line"; done
