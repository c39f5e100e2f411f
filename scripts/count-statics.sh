#!/usr/bin/env bash
# Lists the objects with global storage the game and engine libraries keep in writable sections (.bss,
# .data; not .rodata or .data.rel.ro), leaving out the compiler's own (vtables, type info, guard
# variables) and third-party code's. Usage: scripts/count-statics.sh [build dir]
set -euo pipefail
dir=${1:-build/release}
libs=()
for layer in platform foundation progress fx ui services gameplay content scenes app; do
    libs+=("$dir/libvorlix_$layer.a")
done
objdump -t "${libs[@]}" 2>/dev/null |
    awk '$3 == "O" && $4 ~ /^\.(bss|data)/ && $4 !~ /^\.data\.rel\.ro/ { print $NF }' |
    grep -v -e '^_ZT[VISH]' -e '^_ZGV' -e '^_ZTh' -e '^DW\.ref' | c++filt |
    grep -v -e '^CLI::' -e '^fmt::' -e '^nlohmann::' -e '^std::' -e '^bt[A-Z]' -e '^spdlog::' |
    sort -u
