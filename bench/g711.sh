# G.711, through the vocoder interface and as a WAV file.
through_vocoder g711u speech_8k.wav
in_instructions "G.711 encode" "" vek::g711Compress "${encode[@]}"
in_instructions "G.711 decode" "" vek::g711Expand "${decode[@]}"

speech=$(ten_minutes speech_8k.wav)
beside_peer "G.711 WAV write" "" "$transcode" "$speech" "$scratch/ulaw.wav" --codec ulaw \
    -- sox -D "$speech" -e u-law "$scratch/peer.wav"
beside_peer "G.711 WAV read" "" "$transcode" "$scratch/ulaw.wav" "$scratch/ours.wav" \
    -- sox -D "$scratch/ulaw.wav" -e signed "$scratch/peer.wav"
