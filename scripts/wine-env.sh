# Sourced by the run and test scripts: a 32-bit Wine prefix under the Chinese locale (code page 936).
# ZARTIV_WINEPREFIX picks the prefix; by default one cached per user is reused between runs.
export WINEPREFIX="${ZARTIV_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zartivico/wine32}"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8

# Makes the prefix on first use: a virtual desktop (framed windows, no 2 s stall on hide). The program's
# windows need no symbol font: the skin engine draws their caption buttons itself.
zartiv_prepare_prefix() {
  if [ ! -f "$WINEPREFIX/.zartiv-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    # The desktop setting takes effect from the next start of the prefix's wineserver.
    wineserver -w
    touch "$WINEPREFIX/.zartiv-ready"
  fi
}

# Sets the prefix's DPI (96 is 100 %). Wine reads it when the prefix's processes start, so they are ended
# before the change and once more after it; call it before anything of the prefix should run.
zartiv_set_dpi() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}

# Keeps one wineserver and one desktop up until `wineserver -k`, instead of one per program. Wine starts its
# desktop inside whichever program comes first, and that process keeps the program's output open: started
# here with no output, the keeper (build/win32/tests/wine_desktop_keeper.exe) comes first. Waits until it is up.
zartiv_hold_desktop() {
  local keeper=$1 ready
  wineserver -p </dev/null >/dev/null 2>&1
  ready=$(mktemp -u "${TMPDIR:-/tmp}/zartiv-desktop.XXXXXX")
  wine "$keeper" "Z:$ready" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 300); do [ -f "$ready" ] && break; sleep 0.1; done
  rm -f "$ready"
}
