# Sourced: starts a private Xvfb on a free display and remembers its id, so that only it is ended later.
zartiv_start_xvfb() {
  local n
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      ZARTIV_XVFB_PID=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && return 0; sleep 0.1; done
      kill "$ZARTIV_XVFB_PID" 2>/dev/null || true
    fi
  done
  echo "could not start Xvfb" >&2
  return 1
}
zartiv_stop_xvfb() {
  if [ -n "${ZARTIV_XVFB_PID:-}" ]; then kill "$ZARTIV_XVFB_PID" 2>/dev/null || true; wait "$ZARTIV_XVFB_PID" 2>/dev/null || true; fi
}
