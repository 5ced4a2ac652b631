#!/usr/bin/env bash
# Checks the lock annotations: compiles every source whose class says which
# lock guards a member (GUARDED_BY) with clang's thread-safety analysis, so
# that a guarded member touched without its lock, a helper that needs the lock
# called without it, or a lock left held fails the test run. Syntax only:
# nothing is built, and the whole check takes seconds.
#
#   scripts/check_thread_safety.sh        every listed source
#   KORVANE_CLANGXX=clang++-14 ...        another clang
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
clang=${KORVANE_CLANGXX:-clang++}
if ! command -v "$clang" >/dev/null; then
    echo "check_thread_safety: $clang not found (scripts/packages.sh installs clang)" >&2
    exit 1
fi

# The sources the analysis passes, one a line. Not yet checked: the database
# engine (server/engine/), whose helpers still have to say which lock they
# expect held and whose try-lock jobs the analysis cannot yet follow; its
# headers count as outside code here, so what includes them is still checked.
sources=(
    foundation/sync/brix_lock.cpp
    foundation/storage/cache_memory_manager.cpp
    admin/protocol/user_rights_manager.cpp
    transport/comm_socket.cpp
    transport/comm_transaction_router.cpp
    transport/rbl_manager.cpp
    transport/socket_transaction_manager.cpp
    transport/transaction_context_manager.cpp
    transport/workers/comm_system_timer.cpp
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
)

status=0
for source in "${sources[@]}"; do
    if ! "$clang" -std=c++20 -fsyntax-only -I"$root" --system-header-prefix=server/engine/ \
            -Wthread-safety -Wthread-safety-beta -Werror "$source"; then
        status=1
    fi
done
if [ "$status" -ne 0 ]; then
    echo "check_thread_safety: the lock annotations do not hold (above)" >&2
fi
exit "$status"
