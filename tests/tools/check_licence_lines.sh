#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, script and CMake file names the project's licence in its first
# lines, so a file copied out of the tree still says under which terms.
set -euo pipefail
cd "${1:?usage: check_licence_lines.sh SOURCE_DIR}"
missing=0
while IFS= read -r -d '' f; do
  if ! head -n 3 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "no licence line: $f"
    missing=1
  fi
done < <(find CMakeLists.txt .ci cmake scripts src tests bench fuzz examples packaging \
  \( -name build -prune \) -o -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.py' -o -name '*.sh' -o -name '*.cmake' \
     -o -name CMakeLists.txt -o -path 'scripts/*' -o -path '.ci/*' \) -print0 2>/dev/null)
exit $missing
