#!/usr/bin/env bash
# Checks the lock annotations: compiles every source whose class says which
# lock guards a member (GUARDED_BY) with clang's thread-safety analysis, so
# that a guarded member touched without its lock, a helper that needs the lock
# called without it, or a lock left held fails the test run. Syntax only:
# nothing is built.
#
#   scripts/check_thread_safety.sh        every listed source
#   KORVANE_CLANGXX=clang++-14 ...        another clang
#   KORVANE_CHECK_JOBS=2 ...              at most two at a time
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
clang=${KORVANE_CLANGXX:-clang++}
if ! command -v "$clang" >/dev/null; then
    echo "check_thread_safety: $clang not found (scripts/packages.sh installs clang)" >&2
    exit 1
fi

# The sources the analysis passes, one a line.
sources=(
    foundation/sync/brix_lock.cpp
    foundation/storage/cache_memory_manager.cpp
    admin_protocol/user_rights_manager.cpp
    transport/comm_socket.cpp
    transport/comm_transaction_router.cpp
    transport/io_threads.cpp
    transport/rbl_manager.cpp
    transport/server_bounds.cpp
    transport/socket_transaction_manager.cpp
    transport/transaction_context_manager.cpp
    foundation/workers/comm_system_timer.cpp
    client_protocol/client_interface.cpp
    server/mail/send_mail_manager.cpp
    server/mail/smtp_client.cpp
    server/mail/smtp_log_manager.cpp
    server/requests/server_database_interface.cpp
    server/app/notification_manager.cpp
    server/app/server_admin_manager.cpp
    server/app/server_database_manager.cpp
    server/app/server_group_manager.cpp
    server/app/server_user_manager.cpp
    server/engine/blob_manager.cpp
    server/engine/data_store.cpp
    server/engine/database_backup.cpp
    server/engine/database_integrity.cpp
    server/engine/database_maintenance.cpp
    server/engine/database_manager.cpp
    server/engine/database_timers.cpp
    server/engine/deleted_block_manager.cpp
    server/engine/dictionary_manager.cpp
    server/engine/engine_file.cpp
    server/engine/entry_store.cpp
    server/engine/folded_text_index.cpp
    server/engine/index_close_timer.cpp
    server/engine/index_manager.cpp
    server/engine/index_row_set.cpp
    server/engine/no_sql_database_interface.cpp
    server/engine/no_sql_database_results.cpp
    server/engine/no_sql_evaluator.cpp
    server/engine/no_sql_processor.cpp
    server/engine/no_sql_where_clause.cpp
    server/engine/row_entry_slots.cpp
    server/engine/store_file.cpp
    server/engine/store_rewrite.cpp
    server/engine/table_column.cpp
    server/engine/table_manager.cpp
    server/engine/table_row_update_info.cpp
    server/engine/table_verify.cpp
    server/engine/text_manager.cpp
)

# The sources of a folder compile together, as the build's batches do, so
# that their common headers are read once; one clang a folder, several at a
# time (KORVANE_CHECK_JOBS, else one a processor): xargs fails when any of
# them does.
units=$(mktemp -d)
trap 'rm -rf "$units"' EXIT
for source in "${sources[@]}"; do
    unit="$units/$(dirname "$source" | tr / _).cpp"
    echo "#include \"$source\"" >>"$unit"
done
jobs=${KORVANE_CHECK_JOBS:-$(nproc)}
if ! printf '%s\n' "$units"/*.cpp | xargs -P "$jobs" -n 1 \
        "$clang" -std=c++20 -fsyntax-only -I"$root" -Wthread-safety -Wthread-safety-beta -Werror; then
    echo "check_thread_safety: the lock annotations do not hold (above)" >&2
    exit 1
fi
