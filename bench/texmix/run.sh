#!/usr/bin/env bash
# texmix against ImageMagick on one job: read seven 2048 x 2048 painted maps and write the five
# TGA files of a texture set (albedo and normal copied, AO/roughness/height packed into one,
# metallic and emissive as 24-bit). Prints the median wall time of each over several runs,
# taken in turns so that a change in the machine's speed hits both alike, and their ratio.
# ImageMagick is installed through apt-get when missing, or the comparison skipped.
# Usage: bench/texmix/run.sh build-folder [runs]
set -u
build=${1:?usage: run.sh build-folder [runs]}
runs=${2:-7}
size=${TEXMIX_BENCH_SIZE:-2048}
texmix=$build/bin/texmix
maps_tool=$build/bench/bench_texmix_maps
for f in "$texmix" "$maps_tool"; do
  [ -x "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/texmix-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/maps" "$work/texmix" "$work/magick"
src=$("$maps_tool" "$work/maps" "$size") || exit 1
m=$work/maps/Bench

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs "$@" once; prints its wall time in milliseconds. What an earlier run left to write goes
# to disk first: texmix syncs each file it saves, and would otherwise write the other's too.
time_once() {
  sync
  local start; start=$(now_ms)
  "$@" || return 1
  echo $(( $(now_ms) - start ))
}

run_texmix() {
  printf '%s\n%s\n' "$src" "$work/texmix/bench" |
    VELMORA_DIALOG=terminal "$texmix" > "$work/texmix.log" &&
    ! grep -q ERROR "$work/texmix.log"
}

find_magick() {
  for c in magick convert-im6.q16 convert-im6 convert; do
    if command -v "$c" > /dev/null; then command -v "$c"; return 0; fi
  done
  return 1
}

install_magick() {
  command -v apt-get > /dev/null || return 1
  if [ "$(id -u)" = 0 ]; then apt-get install -y imagemagick > /dev/null
  elif sudo -n true 2> /dev/null; then sudo apt-get install -y imagemagick > /dev/null
  else return 1
  fi
}

run_magick() {
  "$magick" -type TrueColor \
    "${m}_BaseColor.tga" -alpha off -write "$work/magick/bench.tga" +delete \
    "${m}_Normal.tga" -alpha off -write "$work/magick/bench_NRM.tga" +delete \
    "${m}_AmbientOcclusion.tga" "${m}_Roughness.tga" "${m}_Height.tga" -combine -alpha off \
    -write "$work/magick/bench_PBR.tga" +delete \
    "${m}_Metallic.tga" -alpha off -write "$work/magick/bench_MET.tga" +delete \
    "${m}_Emissive.tga" -alpha off "$work/magick/bench_EMI.tga"
}

echo "seven ${size} x ${size} maps, median of $runs runs"
run_texmix || { echo "texmix failed:"; cat "$work/texmix.log"; exit 1; }   # warms the file cache
magick=$(find_magick || { install_magick && find_magick; })
if [ -z "$magick" ]; then
  echo "ImageMagick is not installed and cannot be installed here: comparison skipped"
  for _ in $(seq "$runs"); do time_once run_texmix || exit 1; done > "$work/texmix.ms"
  echo "texmix:      $(median < "$work/texmix.ms") ms"
  exit 0
fi
run_magick || { echo "ImageMagick ($magick) failed"; exit 1; }
for _ in $(seq "$runs"); do
  time_once run_texmix >> "$work/texmix.ms" || { echo "texmix failed:"; cat "$work/texmix.log"; exit 1; }
  time_once run_magick >> "$work/magick.ms" || { echo "ImageMagick ($magick) failed"; exit 1; }
done
texmix_ms=$(median < "$work/texmix.ms")
magick_ms=$(median < "$work/magick.ms")
echo "texmix:      ${texmix_ms} ms"
echo "ImageMagick: ${magick_ms} ms ($magick)"
awk -v t="$texmix_ms" -v i="$magick_ms" \
  'BEGIN { printf "ratio:       %.2f (texmix / ImageMagick)\n", t / i }'
