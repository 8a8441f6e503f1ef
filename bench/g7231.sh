# G.723.1 at 6.3 kbit/s, through the vocoder interface.
sox "$(ten_minutes speech_8k.wav)" "$scratch/g7231.raw"
beside_peer "G.723.1 encode" "at most 0.33" \
    "$build/bench/vocoder_bench" encode k8k "$scratch/g7231.raw" "$scratch/g7231.frames" -- \
    ffmpeg -y -f s16le -ar 8000 -i "$scratch/g7231.raw" -b:a 6300 -f g723_1 "$scratch/g7231.peer"
beside_peer "G.723.1 decode" "at most 0.7" \
    "$build/bench/vocoder_bench" decode k8k "$scratch/g7231.frames" "$scratch/g7231.raw" -- \
    ffmpeg -y -f g723_1 -i "$scratch/g7231.frames" -f s16le "$scratch/g7231.peer"
