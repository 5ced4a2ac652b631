#!/usr/bin/env bash
# Makes the Debian packages of a build (cpack -G DEB) and checks each: one a
# program, named korvane-<program>, holding its program (and nothing of
# another's), with the library packages dpkg-shlibdeps found among its
# dependencies, the desktop programs' fonts, and the server's postinst.
#   debian_packages_test.sh <build folder>
set -euo pipefail
build=$1
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh" "$build"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >cpack.log 2>&1) || {
    cat "$work/cpack.log" >&2
    exit 1
}

# package, its program, what its dependencies hold
checks=(
    "korvane-server|KorvaneServer|libssl3"
    "korvane-client|KorvaneClient|libqt6widgets6"
    "korvane-client|KorvaneClient|fonts-crosextra-carlito"
    "korvane-administrator|KorvaneAdministrator|libqt6widgets6"
    "korvane-administrator|KorvaneAdministrator|fonts-wine"
    "korvane-console|KVCommandLine|libc6"
)
for check in "${checks[@]}"; do
    IFS='|' read -r package program dependency <<<"$check"
    file=$(find "$work" -maxdepth 1 -name "${package}_*.deb" | head -n 1)
    if [ -z "$file" ]; then
        fail "no package $package"
        continue
    fi
    [ "$(dpkg-deb -f "$file" Package)" = "$package" ] || fail "$file is not named $package"
    grep -q "$dependency" <<<"$(dpkg-deb -f "$file" Depends)" ||
        fail "$package does not depend on $dependency: $(dpkg-deb -f "$file" Depends)"
    programs=$(dpkg-deb -c "$file" | awk '{ print $NF }' | grep -E "^\.$prefix/bin/[^/]+$" || true)
    [ "$programs" = ".$prefix/bin/$program" ] || fail "$package holds the programs: $programs"
done
[ "$(find "$work" -maxdepth 1 -name '*.deb' | wc -l)" -eq 4 ] || fail "not four packages"

server=$(find "$work" -maxdepth 1 -name 'korvane-server_*.deb' | head -n 1)
if [ -n "$server" ]; then
    grep -q "lib/systemd/system/korvane-server.service" <<<"$(dpkg-deb -c "$server")" ||
        fail "korvane-server lacks its unit"
    mkdir "$work/control"
    dpkg-deb -e "$server" "$work/control"
    [ -x "$work/control/postinst" ] || fail "korvane-server has no postinst"
fi
client=$(find "$work" -maxdepth 1 -name 'korvane-client_*.deb' | head -n 1)
if [ -n "$client" ]; then
    # Read whole: grep -q leaving early would cut dpkg-deb's pipe.
    contents=$(dpkg-deb -c "$client")
    for path in share/applications/korvane-client.desktop share/korvane/client/dictionary.dic \
        share/icons/hicolor/48x48/apps/korvane-client.png; do
        grep -q "$path" <<<"$contents" || fail "korvane-client lacks $path"
    done
fi

finish_checks "four packages made and checked"
