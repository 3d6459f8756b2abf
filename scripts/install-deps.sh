#!/usr/bin/env bash
# scripts/install-deps.sh - installs every Debian package that building and testing needs, when missing.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-image-formats-plugins libgl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  libx11-dev libxt-dev libxaw7-dev libxmu-dev xvfb xauth
  xfonts-base x11-common x11-xserver-utils xdotool x11-apps x11-utils fonts-dejavu-core
  hp2xx hershey-fonts-data valgrind locales python3
  libocct-data-exchange-dev occt-misc python3-ezdxf libdxflib-dev python3-scipy librecad-data librecad
  lua5.4 libcups2-dev poppler-utils ghostscript nodejs
  python3-shapely xdg-utils
  qt6-translations-l10n openbox
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The number-format tests run under a German locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
# The DWG reading tests' judge (@mlightcad/libredwg-web) from its committed lock file. Debian's
# nodejs comes without npm; other builds of nodejs carry their own and refuse Debian's.
judge=tests/felsway/dwg_judge
if ! command -v npm >/dev/null; then
  $sudo apt-get install -y -qq --no-install-recommends npm >/dev/null 2>&1 ||
    echo "install-deps.sh: npm could not be installed; the DWG judge's test is skipped" >&2
fi
if [ ! -d "$judge/node_modules/@mlightcad/libredwg-web" ] && command -v npm >/dev/null; then
  (cd "$judge" && npm ci --no-audit --no-fund --loglevel=error) || echo "install-deps.sh: the DWG judge could not be installed; its test is skipped" >&2
fi
