#!/usr/bin/env bash
# Starts the test application (the 64-bit build, under wine64) with its own
# folder as the working directory, so that ..\VelnorSDKdll\VelnorSDKdll.dll is found.
# With no display it runs under Xvfb: it waits for the main window, saves a
# screenshot under build/, says where, and closes the program again.
#
# The program runs in a wine prefix of its own (build/wineprefix-app). A wine
# server that is still winding down from an earlier run keeps the display it
# was started with, and a program that joins it cannot open a window there: so
# the start waits until the prefix's server has ended.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export VELNOR_WINEPREFIX="${VELNOR_WINEPREFIX:-$root/build/wineprefix-app}"
log="$root/build/run-app.log"

wait_for_idle_prefix() {
  [ -d "$VELNOR_WINEPREFIX" ] || return 0
  if ! WINEPREFIX="$VELNOR_WINEPREFIX" timeout 60 /usr/lib/wine/wineserver -w; then
    echo "a wine program is still running in $VELNOR_WINEPREFIX after 60 s; starting anyway"
  fi
}
app_dir=build/win64/VelnorSDK_TestVC
title="VelnorSDK 1.5 - Visual C Test App"

if [ "${1:-}" != "--on-display" ]; then
  echo "deliverables:"
  ls -l build/win32/VelnorSDKdll/VelnorSDKdll.dll build/win32/VelnorSDK_TestVC/VelnorSDK_TestVC.exe 2>/dev/null || true
  if [ ! -f "$app_dir/VelnorSDK_TestVC.exe" ]; then
    echo "the test application is not built yet (make run builds it)"
    exit 1
  fi
  if [ -n "${DISPLAY:-}" ]; then
    wait_for_idle_prefix
    "$root/scripts/wine-app-prefix.sh"
    cd "$app_dir"
    exec "$root/scripts/wine-run.sh" VelnorSDK_TestVC.exe
  fi
  echo "no display: running under Xvfb"
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --on-display
fi

wait_for_idle_prefix
"$root/scripts/wine-app-prefix.sh"
shot="$root/build/screenshot.png"
# Wine's own messages go to the log (its debug channels stay off), so that an
# early end can be explained.
(cd "$app_dir" && VELNOR_WINEDEBUG=err+all exec "$root/scripts/wine-run.sh" VelnorSDK_TestVC.exe) >"$log" 2>&1 &
app=$!

# Polls until the window is there and its picture has settled. A slow start is
# no failure: the program has as long as it keeps running, up to ten minutes.
limit=600
deadline=$((SECONDS + limit))
window=""
previous=""
while :; do
  if ! kill -0 "$app" 2>/dev/null; then
    code=0
    wait "$app" 2>/dev/null || code=$?
    echo "the test application ended before its window opened (exit code $code)"
    if [ -s "$log" ]; then
      echo "what wine printed (also in $log):"
      tail -n 40 "$log"
    else
      echo "wine printed nothing"
    fi
    exit 1
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "no settled window after $limit s; wine's output is in $log"
    kill "$app" 2>/dev/null || true
    exit 1
  fi
  [ -n "$window" ] || window=$(xdotool search --name "^$title" 2>/dev/null | head -n 1 || true)
  if [ -n "$window" ]; then
    import -window root "$shot.tmp.png"
    current=$(md5sum <"$shot.tmp.png")
    [ "$current" = "$previous" ] && break
    previous=$current
  fi
  sleep 0.3
done
import -window root -crop 622x440+0+0 +repage "$shot"
rm -f "$shot.tmp.png"
echo "screenshot: $shot"

# Close as a user would, with Close from the window's system menu.
"$root/scripts/wine-run.sh" build/win64/tests/gui_close_app.exe || true
deadline=$((SECONDS + 30))
while kill -0 "$app" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
if kill -0 "$app" 2>/dev/null; then
  echo "the program did not close; stopping it"
  kill "$app" 2>/dev/null || true
fi
code=0
wait "$app" 2>/dev/null || code=$?
echo "closed, exit code $code"
# Let wine's own desktop process end with the program, before the display goes.
WINEPREFIX="$VELNOR_WINEPREFIX" timeout 30 /usr/lib/wine/wineserver -w || true
