#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build
if [ -x build/bin/folivex ]; then
  exec build/bin/folivex "$@"
fi
echo "Built everything in build/; the desktop application is not part of this build yet."
