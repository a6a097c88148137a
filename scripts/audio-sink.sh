# Sourced by the test script: gives Qt a "Null Output" audio device without sound hardware,
# so playback tests run through a real audio output. Harmless when a sound server already runs.
if command -v pulseaudio >/dev/null 2>&1; then
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
    export XDG_RUNTIME_DIR="$(mktemp -d /tmp/sonvera-xdg.XXXXXX)"
    chmod 700 "$XDG_RUNTIME_DIR"
  fi
  if ! pactl info >/dev/null 2>&1; then
    pulseaudio -D --exit-idle-time=-1 -n \
      --load="module-null-sink sink_name=nul" \
      --load=module-native-protocol-unix >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  pactl set-default-sink nul >/dev/null 2>&1 || true
fi
