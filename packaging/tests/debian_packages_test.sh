#!/usr/bin/env bash
# Makes the Debian packages of a build (cpack -G DEB) and checks each: one a
# program, named korvane-<program>, under /usr, holding its program (and
# nothing of another's), in its section, with a synopsis of its own, the
# library packages dpkg-shlibdeps found among its dependencies, the desktop
# programs' fonts, the server's maintainer scripts, and a changelog whose
# latest entry is the package's version. Where lintian is installed, it
# finds no error and no warning that is not overridden, and each override
# says why.
#   debian_packages_test.sh <build folder> <source folder>
set -euo pipefail
build=$1
source_folder=$2
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh" "$build"
prefix=/usr

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >cpack.log 2>&1) || {
    cat "$work/cpack.log" >&2
    exit 1
}

# package, its program, its section, what its dependencies hold
checks=(
    "korvane-server|KorvaneServer|net|libssl3"
    "korvane-client|KorvaneClient|x11|libqt6widgets6"
    "korvane-client|KorvaneClient|x11|fonts-crosextra-carlito"
    "korvane-administrator|KorvaneAdministrator|x11|libqt6widgets6"
    "korvane-administrator|KorvaneAdministrator|x11|fonts-wine"
    "korvane-console|KVCommandLine|net|libc6"
)
for check in "${checks[@]}"; do
    IFS='|' read -r package program section dependency <<<"$check"
    file=$(find "$work" -maxdepth 1 -name "${package}_*.deb" | sed -n 1p)
    if [ -z "$file" ]; then
        fail "no package $package"
        continue
    fi
    [ "$(dpkg-deb -f "$file" Package)" = "$package" ] || fail "$file is not named $package"
    [ "$(dpkg-deb -f "$file" Section)" = "$section" ] ||
        fail "$package is in section $(dpkg-deb -f "$file" Section), not $section"
    grep -q "$dependency" <<<"$(dpkg-deb -f "$file" Depends)" ||
        fail "$package does not depend on $dependency: $(dpkg-deb -f "$file" Depends)"
    programs=$(dpkg-deb -c "$file" | awk '{ print $NF }' | grep -E "^\.$prefix/bin/[^/]+$" || true)
    [ "$programs" = ".$prefix/bin/$program" ] || fail "$package holds the programs: $programs"
done
[ "$(find "$work" -maxdepth 1 -name '*.deb' | wc -l)" -eq 4 ] || fail "not four packages"

# sed reads to the end: head leaving early could cut dpkg-deb's pipe, which
# under pipefail ended this script without a word.
synopses=$(for file in "$work"/*.deb; do dpkg-deb -f "$file" Description | sed -n 1p; done)
[ "$(sort -u <<<"$synopses" | wc -l)" -eq 4 ] || fail "the packages share a synopsis: $synopses"
changelog_version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$source_folder/packaging/debian/changelog")
for file in "$work"/*.deb; do
    version=$(dpkg-deb -f "$file" Version)
    [ "$version" = "$changelog_version" ] ||
        fail "$(basename "$file") has version $version; the changelog's latest entry is $changelog_version"
done

server=$(find "$work" -maxdepth 1 -name 'korvane-server_*.deb' | sed -n 1p)
if [ -n "$server" ]; then
    contents=$(dpkg-deb -c "$server" | awk '{ print $NF }')
    grep -q "lib/systemd/system/korvane-server.service" <<<"$contents" ||
        fail "korvane-server lacks its unit"
    # The server's manual page names the unit where the package puts it.
    named=$(sed -n 's/^\.I \(.*korvane\\-server\.service\)$/\1/p' \
        "$source_folder/packaging/man/KorvaneServer.8" | sed 's/\\-/-/g')
    grep -qxF ".$named" <<<"$contents" ||
        fail "KorvaneServer.8 names the unit $named, which korvane-server does not install"
    mkdir "$work/control"
    dpkg-deb -e "$server" "$work/control"
    for script in postinst prerm postrm; do
        [ -x "$work/control/$script" ] || fail "korvane-server has no $script"
    done
fi
client=$(find "$work" -maxdepth 1 -name 'korvane-client_*.deb' | sed -n 1p)
if [ -n "$client" ]; then
    # Read whole: grep -q leaving early would cut dpkg-deb's pipe.
    contents=$(dpkg-deb -c "$client")
    for path in share/applications/korvane-client.desktop share/korvane/client/dictionary.dic \
        share/icons/hicolor/48x48/apps/korvane-client.png; do
        grep -q "$path" <<<"$contents" || fail "korvane-client lacks $path"
    done
fi

# Each override of the checker's findings says why, in the comment above it.
for overrides in "$source_folder"/packaging/debian/lintian/*; do
    [ -f "$overrides" ] || continue
    awk -v file="$(basename "$overrides")" '
        /^#/ { explained = 1; next }
        /^[[:space:]]*$/ { explained = 0; next }
        !explained { print file ": no reason given for " $0; bad = 1 }
        END { exit bad }' "$overrides" >&2 || fail "an override without its reason"
done

if command -v lintian >/dev/null 2>&1; then
    # The test build's programs are not position-independent (a test run
    # starts thousands of them, each faster so); a Release build's are.
    report=$(lintian --fail-on error,warning --suppress-tags hardening-no-pie "$work"/*.deb 2>&1) ||
        fail "lintian: $report"
else
    echo "lintian is not installed: the packages were not checked by it"
fi

finish_checks "four packages made and checked"
