# G.729 at 8 kbit/s, through the vocoder interface.
sox "$(ten_minutes speech_8k.wav)" "$scratch/g729.raw"
in_instructions "G.729 encode" "at most 20 M" vek::g729EncodeFrame \
    "$build/bench/vocoder_bench" encode k8k2 "$scratch/g729.raw" "$scratch/g729.frames"
in_instructions "G.729 decode" "at most 5 M" vek::g729DecodeFrame \
    "$build/bench/vocoder_bench" decode k8k2 "$scratch/g729.frames" "$scratch/g729.raw"
beside_peer "G.729 decode" "" "$build/bench/vocoder_bench" decode k8k2 "$scratch/g729.frames" "$scratch/g729.raw" \
    -- ffmpeg -y -f g729 -i "$scratch/g729.frames" -f s16le "$scratch/peer.raw"
