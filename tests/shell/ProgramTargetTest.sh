#!/bin/sh
# What scripts/run.sh builds: the target mivo_program must bring MivoDesk and
# every plug-in of the program folder, and nothing of the tests or benchmarks.
# Arguments: the build folder, the source folder.
set -eu
build="$1"
source="$2"
if [ ! -f "$build/build.ninja" ]; then
  echo "not a Ninja build; nothing to check"
  exit 0
fi
direct="$(ninja -C "$build" -t query mivo_program)"
case "$direct" in
  *"MivoDesk/MivoDesk"*) ;;
  *) echo "mivo_program does not build MivoDesk:"; echo "$direct"; exit 1 ;;
esac
# Every plug-in staged in the program folder (MivoDesk/lib<Name>.so) is part of it.
for plugin in $(ninja -C "$build" -t targets all | sed -n 's|^\(MivoDesk/lib[^/]*\.so\): .*|\1|p'); do
  case "$direct" in
    *"$plugin"*) ;;
    *) echo "mivo_program leaves out the plug-in $plugin"; exit 1 ;;
  esac
done
# Nothing of the tests or the benchmarks is among its inputs.
stray="$(ninja -C "$build" -t inputs mivo_program | grep -E "^($source|$build)/(tests|bench)/" || true)"
if [ -n "$stray" ]; then
  echo "mivo_program builds test or benchmark files:"
  echo "$stray" | head -20
  exit 1
fi
echo "mivo_program: MivoDesk and its plug-ins only"
