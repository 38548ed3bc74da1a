#!/usr/bin/env bash
# The soak's positions after a run end with the same hash whatever the number of threads:
# runs the shipped scene at each count given and compares the hashes the runs print.
#   same_hash_at_thread_counts.sh SOAK STEPS COUNT...
set -uo pipefail
soak="$1"
steps="$2"
shift 2
first=""
for threads in "$@"; do
  out="$("$soak" --steps "$steps" --runs 1 --threads "$threads")"
  code=$?
  echo "$out" | grep -E "^SOAK: run 1|threads" | head -2
  if [ $code -ne 0 ]; then
    echo "FAIL: the soak at $threads threads exited with $code"
    exit 1
  fi
  hash="$(echo "$out" | sed -n 's/.* hash \([0-9a-f]\{16\}\):.*/\1/p')"
  if [ -z "$hash" ]; then
    echo "FAIL: the soak at $threads threads printed no hash"
    exit 1
  fi
  if [ -z "$first" ]; then
    first="$hash"
  elif [ "$hash" != "$first" ]; then
    echo "FAIL: $threads threads end with hash $hash, $1 with $first"
    exit 1
  fi
done
echo "same hash $first at $* threads"
