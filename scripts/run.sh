#!/usr/bin/env bash
# Installs what is missing, builds MivoDesk and its plug-ins (not the tests or
# benchmarks: scripts/test.sh builds everything), and starts MivoDesk from its
# program folder build/MivoDesk/. The user's data lives in the data folder
# ($MIVO_DATA_DIR, else $XDG_DATA_HOME/MivoDesk, else ~/.local/share/MivoDesk).
# MIVO_SKIP_INSTALL=1 leaves the installation of packages out.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${MIVO_SKIP_INSTALL:-0}" != 1 ]; then
  "$root/scripts/install-deps.sh" --program
fi
MIVO_BUILD_TARGET=mivo_program "$root/scripts/build.sh"
# The web engine refuses to start its sandbox as root (a container's user).
if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_CHROMIUM_FLAGS:-}" ]; then export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox"; fi
exec "$root/build/MivoDesk/MivoDesk" "$@"
