# Sourced after scripts/wine-env.sh: fonts a Windows desktop has and a fresh Wine prefix lacks.
# Wine draws the caption buttons (close box and friends) with the symbol font "Marlett". Under the
# Chinese locale it does not find the copy in Wine's data folder and falls back to a Chinese font,
# which draws the close box as the letter "r". Debian's fonts-wine package holds the font; a copy in
# the prefix's own Fonts folder is found under every locale.
zartiv_install_wine_fonts() {
  local source=/usr/share/wine/fonts/marlett.ttf
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ ! -f "$source" ]; then
    echo "wine-fonts: $source is missing (Debian package fonts-wine); caption buttons will show letters" >&2
    return 0
  fi
  mkdir -p "$fonts"
  [ -f "$fonts/marlett.ttf" ] || cp "$source" "$fonts/marlett.ttf"
}
