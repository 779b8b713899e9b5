#!/bin/sh
# Runs a Windows program under wine64 in the project's private prefix, which is
# created on first use. Wine's debug output is off unless VELNOR_WINEDEBUG names
# channels.
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${VELNOR_WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG="${VELNOR_WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
wine=/usr/lib/wine/wine64

if [ ! -f "$WINEPREFIX/.velnor-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.velnor-ready" ]; then
      "$wine" wineboot --init >/dev/null 2>&1
      /usr/lib/wine/wineserver -w
      touch "$WINEPREFIX/.velnor-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

exec "$wine" "$@"
