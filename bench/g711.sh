# G.711, through the vocoder interface and as a WAV file.
speech=$(ten_minutes speech_8k.wav)
sox "$speech" "$scratch/g711.raw"
in_instructions "G.711 encode" "" vek::g711Compress \
    "$build/bench/vocoder_bench" encode g711u "$scratch/g711.raw" "$scratch/g711.codes"
in_instructions "G.711 decode" "" vek::g711Expand \
    "$build/bench/vocoder_bench" decode g711u "$scratch/g711.codes" "$scratch/g711.raw"
beside_peer "G.711 WAV write" "" "$transcode" "$speech" "$scratch/ulaw.wav" --codec ulaw \
    -- sox -D "$speech" -e u-law "$scratch/peer.wav"
beside_peer "G.711 WAV read" "" "$transcode" "$scratch/ulaw.wav" "$scratch/ours.wav" \
    -- sox -D "$scratch/ulaw.wav" -e signed "$scratch/peer.wav"
