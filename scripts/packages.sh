# Debian packages the build and the tests need. Sourced by run.sh, test.sh and fuzz.sh.
KORVANE_BUILD_PACKAGES=(
    g++ cmake ninja-build ccache pkg-config
    lld  # links the programs in less than half of ld's time
    zlib1g-dev libssl-dev
    libpng-dev libjpeg62-turbo-dev
    libc-ares-dev
    libcurl4-openssl-dev
    libpodofo-dev libfontconfig-dev libfreetype-dev
    qt6-base-dev
    libxcb1-dev  # the desktop programs look for their X display before Qt does
    wamerican
    fonts-crosextra-carlito fonts-wine fonts-liberation2 fonts-dejavu-core
    iproute2  # ss: run.sh names the process that holds a port it needs
)
KORVANE_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
    libdynamite-dev tzdata
    pngcheck libjpeg-turbo-progs imagemagick
    python3-aiosmtpd
    openssl  # a throwaway certificate for the loopback HTTPS server of the download tests
    poppler-utils qpdf locales
    clang  # the lock-annotation check (scripts/check_thread_safety.sh)
    libclang-rt-14-dev  # the race check's runtime (scripts/tsan.sh)
    fonts-crosextra-carlito fonts-liberation fonts-dejavu-core fonts-wine
    fonts-droid-fallback  # Chinese and Japanese letters in the editor's PDF tests
    desktop-file-utils dpkg-dev file man-db  # the install and Debian package tests
    lintian  # checks the Debian packages as Debian does
    # The display tests: the desktop programs on an X server of their own
    # (Xvfb) under a window manager, input sent through the server (XTEST from
    # our helper, xdotool from the run.sh test), and xprop to see the window
    # manager ready.
    xvfb openbox x11-utils xdotool libx11-dev libxtst-dev
    libxft-dev  # text measured in the window manager's own font
    libxfixes-dev  # the pointer's picture
)
# The fuzz build (scripts/fuzz.sh): clang and its libFuzzer runtime.
KORVANE_FUZZ_PACKAGES=(
    clang libclang-rt-14-dev
)

# korvane_install_missing <package>...: installs with apt-get only what is not
# installed yet, so a second run on the same machine downloads nothing.
korvane_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
