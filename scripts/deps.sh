# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages named in "$@" that are not installed yet.
# Sourced by scripts/run and scripts/test.
install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    # A Debian installed with a root password has no sudo; say what to run
    # rather than fail on a missing command.
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing packages. Run as root: apt-get update && apt-get install -y ${missing[*]}" >&2
      exit 1
    fi
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}

# Configures build folder $1 with the CMake options that follow, quietly, but
# shows everything CMake said when it fails.
configure() {
  local dir=$1
  shift
  local log
  log=$(mktemp)
  if ! cmake -S . -B "$dir" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "Configuring $dir failed." >&2
    exit 1
  fi
  rm -f "$log"
}

# What building the program needs. The window's face, DejaVu Sans Condensed,
# is in fonts-dejavu-extra: without it fontconfig substitutes the wider DejaVu
# Sans and captions are clipped.
BUILD_PACKAGES=(g++ cmake make libgtest-dev libbenchmark-dev nlohmann-json3-dev qt6-base-dev
  libgl-dev libpng-dev libdxflib-dev pkg-config fonts-dejavu-core fonts-dejavu-extra)
# The cam analysis's charts and the import dialog's preview (Qt Charts), and
# the charts' SVG export (Qt SVG).
BUILD_PACKAGES+=(qt6-charts-dev qt6-svg-dev)
# What starting the window on a desktop needs besides.
RUN_PACKAGES=(qt6-qpa-plugins)
# What making the Debian package needs besides: help2man writes the manual
# pages, dpkg-dev has dpkg-shlibdeps (the package's dependencies) and
# dpkg-buildflags (Debian's hardening flags).
PACKAGE_PACKAGES=(help2man dpkg-dev)
# What checking the package needs besides: the validators of the desktop entry
# and the AppStream metadata, and lintian for the package as a whole.
PACKAGE_CHECK_PACKAGES=(desktop-file-utils appstream lintian)
# What the tests need besides: the independent readers and oracles.
TEST_PACKAGES=(python3 python3-numpy python3-scipy python3-ezdxf)
# What the fuzz targets need besides: clang and its libFuzzer runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
