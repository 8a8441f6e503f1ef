# G.723.1 at 6.3 kbit/s, through the vocoder interface.
through_vocoder k8k speech_8k.wav
beside_peer "G.723.1 encode" "at most 0.33" "${encode[@]}" \
    -- ffmpeg -y -f s16le -ar 8000 -i "$pcm" -b:a 6300 -f g723_1 "$scratch/peer.frames"
beside_peer "G.723.1 decode" "at most 0.7" "${decode[@]}" -- ffmpeg -y -f g723_1 -i "$frames" -f s16le "$scratch/peer.raw"
