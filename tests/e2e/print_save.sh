#!/usr/bin/env bash
# `vorlix --print-save`: a save written by an independent tool (OpenSSL) prints as one JSON line; a missing
# or unreadable save says so and exits 1; the data folder is never changed.
set -euo pipefail
vorlix="$1"
pass="${VORLIX_E2E_PASSPHRASE:-Vorlix-Save}" # the build's pass phrase (the default unless configured)
command -v openssl >/dev/null || { echo "FAIL: openssl is needed to write an independent save"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Writes the envelope of $2 under pass phrase $3 to file $1: Base64(iv || DES-CBC(PBKDF2-SHA1(pass, iv, 5))).
write_envelope() {
    local iv key
    iv=$(openssl rand -hex 8)
    key=$(openssl kdf -keylen 8 -kdfopt digest:SHA1 -kdfopt "pass:$3" -kdfopt "hexsalt:$iv" -kdfopt iter:5 PBKDF2 |
        tr -d ':')
    {
        printf "$(printf '%s' "$iv" | sed 's/../\\x&/g')"
        printf '%s' "$2" | openssl enc -des-cbc -provider legacy -provider default -K "$key" -iv "$iv"
    } | base64 -w0 >"$1"
}

snapshot() { (cd "$1" && find . -type f -exec sha256sum {} + | sort); }

# expect DIR WANT_RC WANT_OUTPUT
expect() {
    local before after out rc=0
    before=$(snapshot "$1")
    out=$("$vorlix" --data-dir "$1" --print-save) || rc=$?
    after=$(snapshot "$1")
    [[ $rc == "$2" ]] || fail "$1: exit $rc, want $2"
    [[ $out == "$3" ]] || fail "$1: printed '$out', want '$3'"
    [[ $before == "$after" ]] || fail "$1: the data folder changed"
}

record='{"m_videoCount":0,"m_currentLevel":7,"m_diamond":250,"m_skinsOwned":[0,2,4],"m_currentSkin":4,"m_consecutiveDays":1,"m_vortexSkin":3}'

mkdir "$tmp/none"
expect "$tmp/none" 1 "no save"

# A data folder that does not exist is not made.
rc=0
out=$("$vorlix" --data-dir "$tmp/missing" --print-save) || rc=$?
[[ $rc == 1 && $out == "no save" ]] || fail "missing folder: exit $rc, printed '$out'"
[[ ! -e "$tmp/missing" ]] || fail "missing folder: --print-save made it"

mkdir "$tmp/good"
write_envelope "$tmp/good/zuv_savedata" "$record" "$pass"
expect "$tmp/good" 0 "$record"

# Absent fields keep their defaults; a trailing line break is tolerated.
mkdir "$tmp/partial"
write_envelope "$tmp/partial/zuv_savedata" '{"m_currentLevel":3}' "$pass"
echo >>"$tmp/partial/zuv_savedata"
expect "$tmp/partial" 0 \
    '{"m_videoCount":0,"m_currentLevel":3,"m_diamond":0,"m_skinsOwned":[0],"m_currentSkin":0,"m_consecutiveDays":0,"m_vortexSkin":0}'

mkdir "$tmp/garbage" "$tmp/foreign" "$tmp/truncated"
printf 'this is not a save' >"$tmp/garbage/zuv_savedata"
expect "$tmp/garbage" 1 "unreadable save"
write_envelope "$tmp/foreign/zuv_savedata" "$record" "another-one"
expect "$tmp/foreign" 1 "unreadable save"
head -c 40 "$tmp/good/zuv_savedata" >"$tmp/truncated/zuv_savedata"
expect "$tmp/truncated" 1 "unreadable save"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "print_save: all checks passed"
