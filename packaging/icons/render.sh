#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the icon's PNG sizes for the hicolor theme from the SVG. The PNGs are
# committed, so a build needs no SVG renderer; run this after changing the SVG
# and look at the result.
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is in Debian's librsvg2-bin" >&2; exit 1; }
for size in 16 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" org.veltrano.Veltrano.svg \
    -o "hicolor/${size}x${size}/apps/org.veltrano.Veltrano.png"
done
