# Sourced: starts a private Xvfb on a display it picks itself and remembers its id, so that only it is ended later.
zartiv_start_xvfb() {
  local numberFile n=""
  numberFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
  ZARTIV_XVFB_PID=$!
  for _ in $(seq 100); do
    n=$(tr -dc '0-9' <"$numberFile")
    [ -n "$n" ] && break
    sleep 0.1
  done
  rm -f "$numberFile"
  if [ -z "$n" ]; then
    kill "$ZARTIV_XVFB_PID" 2>/dev/null || true
    echo "could not start Xvfb" >&2
    return 1
  fi
  export DISPLAY=":$n"
}
zartiv_stop_xvfb() {
  if [ -n "${ZARTIV_XVFB_PID:-}" ]; then kill "$ZARTIV_XVFB_PID" 2>/dev/null || true; wait "$ZARTIV_XVFB_PID" 2>/dev/null || true; fi
}
