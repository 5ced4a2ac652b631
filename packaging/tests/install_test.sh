#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR as `cmake --install` does for a
# user, and checks what arrives: the exact list of files, bitmaps, help
# pages, manual pages and each package's documentation included (a
# program's data folder share/korvane/<program>/ may hold more), valid
# desktop entries, icons at every size a hicolor theme takes, manual pages
# that man reads without a warning and that name every option of --help,
# the systemd unit naming the installed server, and each installed program
# answering --version or --help without a display.
#   install_test.sh <build folder> <source folder> <icon theme folder>
set -euo pipefail
build=$1
source=$2
icons=$3
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh" "$build"

stage="$work"
DESTDIR="$stage" cmake --install "$build" >/dev/null
root="$stage$prefix"

expected=$(
    {
        printf '%s\n' bin/KorvaneServer bin/KorvaneClient bin/KorvaneAdministrator bin/KVCommandLine \
            lib/systemd/system/korvane-server.service lib/sysusers.d/korvane-server.conf \
            share/applications/korvane-client.desktop \
            share/applications/korvane-administrator.desktop \
            share/korvane/client/dictionary.dic
        (cd "$source/client/resources/bitmaps" && find . -type f) | sed 's|^\./|share/korvane/client/bitmaps/|'
        (cd "$source/admin/resources/bitmaps" && find . -type f) | sed 's|^\./|share/korvane/administrator/bitmaps/|'
        (cd "$source/help/client" && ls) | sed 's|^|share/korvane/client/KVClientHelp/|'
        (cd "$source/help/administrator" && ls) | sed 's|^|share/korvane/administrator/KVAdministrator/|'
        printf '%s\n' share/korvane/client/KVClientHelp/help.css share/korvane/client/KVClientHelp/1000.html \
            share/korvane/administrator/KVAdministrator/help.css \
            share/korvane/administrator/KVAdministrator/1000.html
        (cd "$icons" && find . -type f -name 'korvane-*') | sed 's|^\./|share/icons/hicolor/|'
        printf '%s\n' share/man/man8/KorvaneServer.8.gz share/man/man1/KorvaneClient.1.gz \
            share/man/man1/KorvaneAdministrator.1.gz share/man/man1/KVCommandLine.1.gz
        for package in korvane-server korvane-client korvane-administrator korvane-console; do
            printf '%s\n' "share/doc/$package/copyright" "share/doc/$package/changelog.Debian.gz"
        done
        (cd "$source/packaging/debian/lintian" && ls) | sed 's|^|share/lintian/overrides/|'
    } | sort
)
installed=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
missing=$(comm -23 <(echo "$expected") <(echo "$installed"))
extra=$(comm -13 <(echo "$expected") <(echo "$installed") |
    grep -vE '^share/korvane/(client|administrator)/' || true)
[ -z "$missing" ] || fail "not installed: $missing"
[ -z "$extra" ] || fail "installed but not expected: $extra"
[ "$(find "$stage" -path "$root" -prune -o -type f -print | wc -l)" -eq 0 ] ||
    fail "files installed outside the prefix $prefix"

for program in KorvaneServer KorvaneClient KorvaneAdministrator KVCommandLine; do
    [ -x "$root/bin/$program" ] || fail "$program is not executable"
done

for program in client administrator; do
    entry="$root/share/applications/korvane-$program.desktop"
    desktop-file-validate "$entry" || fail "korvane-$program.desktop does not validate"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    for size in 16 22 24 32 48 64 128 256; do
        [ -f "$root/share/icons/hicolor/${size}x$size/apps/$icon.png" ] || fail "$icon lacks size $size"
    done
    exec_name=$(sed -n 's/^Exec=//p' "$entry")
    [ -x "$root/bin/$exec_name" ] || fail "korvane-$program.desktop runs $exec_name, not installed"
done

for page in "$root"/share/man/man*/*.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
# Each manual page is written from its program's --help: every option and
# command that --help names, the page names too.
for page in man8/KorvaneServer.8 man1/KorvaneClient.1 man1/KorvaneAdministrator.1 man1/KVCommandLine.1; do
    program=$(basename "$page" | sed 's/\.[0-9]$//')
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/$program" --help 2>&1 || true)
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l -Tascii "$root/share/man/$page.gz" 2>/dev/null | col -bx)
    names=$(grep -oE -- '(^|[^[:alnum:]-])--?[a-z][a-z-]*[a-z]' <<<"$help" | sed -E 's/^[^-]*//' | sort -u)
    while read -r name; do
        grep -qF -- "$name" <<<"$text" || fail "$program --help names $name; its manual page does not"
    done <<<"$names"
done

grep -qE "^ExecStart=$prefix/bin/KorvaneServer( |$)" "$root/lib/systemd/system/korvane-server.service" ||
    fail "the unit does not start $prefix/bin/KorvaneServer"
[ "$(wc -l <"$root/share/korvane/client/dictionary.dic")" -gt 1000 ] ||
    fail "the word list is nearly empty"

# name, arguments, what the output holds; no display, no Qt platform chosen.
checks=(
    "KorvaneServer|--help|Usage: KorvaneServer"
    "KVCommandLine|--help|-additem <product>"
    "KorvaneClient|--version|KorvaneClient 1."
    "KorvaneClient|--help|--server HOST[:PORT]"
    "KorvaneAdministrator|--version|KorvaneAdministrator 1."
)
for check in "${checks[@]}"; do
    IFS='|' read -r program argument text <<<"$check"
    code=0
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/$program" "$argument" 2>&1) ||
        code=$?
    [ "$code" -eq 0 ] || fail "$program $argument exited with $code: $output"
    grep -qF -- "$text" <<<"$output" || fail "$program $argument does not print '$text': $output"
done

finish_checks "installed $(echo "$installed" | wc -l) files under $prefix; all checks passed"
