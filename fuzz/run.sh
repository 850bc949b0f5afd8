#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# a fixed time:  fuzz/run.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQM_FUZZ=ON -DQM_BUILD_UI=OFF -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2 --target fuzz_settings_parse fuzz_ini_parse fuzz_codec_convert fuzz_regex_dialect fuzz_replace_engine fuzz_settings_repair fuzz_zip_entry_names fuzz_document_text fuzz_colouring_xml fuzz_tag_relations fuzz_archive_import fuzz_txtlist_parse fuzz_ffmpeg_info fuzz_mp3_tags fuzz_appearance_files
for target in settings_parse ini_parse codec_convert regex_dialect replace_engine settings_repair zip_entry_names document_text colouring_xml tag_relations archive_import txtlist_parse ffmpeg_info mp3_tags appearance_files; do
  corpus="fuzz/corpus-$target"
  mkdir -p "$corpus"
  # Inputs that once broke a target stay in its corpus.
  cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
  [ "$target" = settings_parse ] || [ "$target" = settings_repair ] && cp -n tests/data/settings/*.txt "$corpus"/ 2>/dev/null || true
  [ "$target" = colouring_xml ] && cp -n defaults/UserData/PlugIns/CodeHL/*.xml "$corpus"/ 2>/dev/null || true
  [ "$target" = ffmpeg_info ] && cp -n tests/data/animation/*.txt "$corpus"/ 2>/dev/null || true
  [ "$target" = appearance_files ] && cp -n defaults/UserData/UI/*.ini defaults/UserData/UI/文本配色方案/*.txt "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$target for ${seconds}s"
  build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 "$corpus"
done
