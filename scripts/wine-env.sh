# Sourced by the run, test, DPI, screenshot, preview and bench scripts: Wine under the Chinese locale (code
# page 936), its prefixes, and the one function that sets up a private Wine environment for a script.
#
# The prefixes, each made once and then reused:
#   scripts/run.sh                the user's: ~/.cache/zartivico/wine32 (ZARTIV_RUN_WINEPREFIX picks another)
#   the tests, 32-bit, Windows 7  ZARTIV_WINEPREFIX, by default ~/.cache/zartivico/test-wine32
#   the tests, 64-bit, Windows 10 ZARTIV_WINEPREFIX64, by default "wine64" beside ZARTIV_WINEPREFIX when that
#                                 is set, else ~/.cache/zartivico/test-wine64
# A test run ends only its own prefixes' processes, so a program started by run.sh keeps running. Checkouts that
# run their tests side by side give each its own ZARTIV_WINEPREFIX.
# A prefix named by the caller's environment is none of ours to end: each script picks its own below.
unset WINEPREFIX WINEARCH
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8
zartiv_cache="${XDG_CACHE_HOME:-$HOME/.cache}/zartivico"

# The test prefix of an architecture (win32 or win64).
zartiv_test_prefix() {
  case "$1" in
    win32) echo "${ZARTIV_WINEPREFIX:-$zartiv_cache/test-wine32}" ;;
    win64)
      if [ -n "${ZARTIV_WINEPREFIX64:-}" ]; then echo "$ZARTIV_WINEPREFIX64"
      elif [ -n "${ZARTIV_WINEPREFIX:-}" ]; then echo "$(dirname "$ZARTIV_WINEPREFIX")/wine64"
      else echo "$zartiv_cache/test-wine64"; fi ;;
    *) echo "zartiv_test_prefix: no architecture $1" >&2; return 1 ;;
  esac
}

# Points WINEPREFIX and WINEARCH at a prefix: zartiv_use_prefix DIR win32|win64.
zartiv_use_prefix() {
  export WINEPREFIX="$1" WINEARCH="$2"
}

# Makes the prefix on first use: a virtual desktop (framed windows, no 2 s stall on hide); a 64-bit prefix also
# calls itself Windows 10, as most users' systems do. The program's windows need no symbol font: the skin engine
# draws their caption buttons itself.
zartiv_prepare_prefix() {
  if [ ! -f "$WINEPREFIX/.zartiv-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    if [ "$WINEARCH" = win64 ]; then winecfg -v win10 >/dev/null 2>&1; fi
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
  if [ ! -f "$ready" ]; then echo "the desktop of $WINEPREFIX did not come up" >&2; return 1; fi
  rm -f "$ready"
}

# A private Wine environment for this script: its own Xvfb, a prefix made once and cached, optionally a DPI
# and a desktop kept up, all ended by zartiv_end_private_wine (which the caller puts in its EXIT trap).
#   zartiv_private_wine [--arch win32|win64] [--prefix DIR] [--dpi N] [--keeper DESKTOP_KEEPER.exe]
# Without --prefix the tests' prefix of the architecture (zartiv_test_prefix) is used.
zartiv_private_wine() {
  local arch=win32 prefix="" dpi="" keeper=""
  while [ $# -gt 0 ]; do
    case "$1" in
      --arch) arch=$2; shift 2 ;;
      --prefix) prefix=$2; shift 2 ;;
      --dpi) dpi=$2; shift 2 ;;
      --keeper) keeper=$2; shift 2 ;;
      *) echo "zartiv_private_wine: unknown argument $1" >&2; return 1 ;;
    esac
  done
  [ -n "$prefix" ] || prefix=$(zartiv_test_prefix "$arch")
  zartiv_use_prefix "$prefix" "$arch"
  source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
  zartiv_start_xvfb
  zartiv_prepare_prefix
  [ -z "$dpi" ] || zartiv_set_dpi "$dpi"
  [ -z "$keeper" ] || zartiv_hold_desktop "$keeper"
}

# Ends what zartiv_private_wine started: the processes of the prefix in WINEPREFIX, and the Xvfb.
zartiv_end_private_wine() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  if declare -F zartiv_stop_xvfb >/dev/null; then zartiv_stop_xvfb; fi
}
