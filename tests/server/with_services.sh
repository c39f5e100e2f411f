#!/usr/bin/env bash
# Runs a test executable against a throwaway PostgreSQL and Redis on 127.0.0.1, named to it in
# VORLIX_TEST_POSTGRES / VORLIX_TEST_REDIS, then stops both by their process ids.
#   with_services.sh [--redis-cluster] EXE GTEST_FILTER
set -euo pipefail
HERE="$(cd "$(dirname "$0")/../.." && pwd)"
MODE=()
if [ "$1" = --redis-cluster ]; then MODE=(--redis-cluster); shift; fi
EXE="$1"; FILTER="$2"
DIR="$(mktemp -d "${TMPDIR:-/tmp}/vorlix-services.XXXXXX")"
trap 'bash "$HERE/scripts/service-cluster.sh" down --dir "$DIR"; rm -rf "$DIR"' EXIT
bash "$HERE/scripts/service-cluster.sh" up --dir "$DIR" --servers 0 --pg-memory 64 "${MODE[@]}" >/dev/null
export VORLIX_TEST_POSTGRES="$(sed -n 's/^PG_URL=//p' "$DIR/env")"
export VORLIX_TEST_REDIS="$(sed -n 's/^REDIS_URL=//p' "$DIR/env")"
export VORLIX_TEST_SERVICES_SCRIPT="$HERE/scripts/service-cluster.sh" VORLIX_TEST_SERVICES_DIR="$DIR"
"$EXE" --gtest_filter="$FILTER" | tee "$DIR/out"
# A filter that matched nothing passes in gtest; here it is a failure.
grep -Eq '^\[  PASSED  \] [1-9][0-9]* test' "$DIR/out"
