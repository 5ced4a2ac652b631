#!/usr/bin/env bash
# Plants includes in a scratch tree and checks that the layer check refuses
# each one that crosses a layer the wrong way and lets the allowed ones pass.
set -euo pipefail
check=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/check_layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
git -C "$tree" init -q

# file ; include ; expected (refused or allowed)
cases=$(cat <<'CASES'
admin/catalogue/planted.cpp        ; client/shell/main_frame.h         ; refused
client/items/planted.cpp           ; admin/catalogue/catalogue_panel.h ; refused
server/app/planted.cpp             ; admin/shell/admin_interface.h     ; refused
server/requests/planted.cpp        ; desktop/ui/dialog_base.h          ; refused
server/productdb/planted.cpp       ; client/shell/main_frame.h         ; refused
server/engine/planted.cpp          ; transport/comm_socket.h           ; refused
server/engine/planted.cpp          ; server/productdb/default_data.h   ; refused
desktop/ui/planted.cpp             ; client/shell/main_frame.h         ; refused
desktop/pdf/planted.cpp            ; admin/shell/admin_interface.h     ; refused
foundation/workers/planted.cpp     ; transport/comm_socket.h           ; refused
foundation/text/planted.cpp        ; desktop/ui/dialog_base.h          ; refused
client/shell/planted.cpp           ; QWidget                           ; refused
client/shell/tests/planted_test.cpp ; admin/shell/admin_interface.h    ; allowed
server/main/tests/planted_test.cpp ; admin/shell/admin_interface.h     ; allowed
server/app/planted.cpp             ; admin_protocol/admin_records.h    ; allowed
admin/catalogue/planted.cpp        ; desktop/ui/dialog_base.h          ; allowed
server/engine/planted.cpp          ; foundation/workers/comm_system_timer.h ; allowed
CASES
)

trim() { local text=$1; text=${text#"${text%%[![:space:]]*}"}; echo "${text%"${text##*[![:space:]]}"}"; }

# Every case planted at once (each in a file of its own), then one check.
index=0
planted=()
while IFS=';' read -r file include expected; do
    file=$(trim "$file"); include=$(trim "$include"); expected=$(trim "$expected")
    [ -n "$file" ] || continue
    index=$((index + 1))
    file="${file%.cpp}_$index.cpp"
    mkdir -p "$tree/$(dirname "$file")"
    echo "#include \"$include\"" >"$tree/$file"
    planted+=("$file;$include;$expected")
done <<<"$cases"
output=$(KORVANE_LAYER_CHECK_TREE="$tree" bash "$check" 2>&1) && echo "FAIL: the check passed a tree with wrong includes"

failed=0
for case in "${planted[@]}"; do
    IFS=';' read -r file include expected <<<"$case"
    outcome=allowed
    [[ $'\n'"$output" == *$'\n'"$file:1: includes $include"* ]] && outcome=refused
    if [ "$outcome" != "$expected" ]; then
        echo "FAIL: $file including $include was $outcome, expected $expected"
        failed=1
    fi
done
[ "$failed" -eq 0 ] || echo "$output"
[ "$failed" -eq 0 ] && echo "every planted include judged as expected"
exit "$failed"
