# G.729 at 8 kbit/s, through the vocoder interface.
through_vocoder k8k2 speech_8k.wav
in_instructions "G.729 encode" "at most 20 M" vek::g729EncodeFrame "${encode[@]}"
in_instructions "G.729 decode" "at most 5 M" vek::g729DecodeFrame "${decode[@]}"
beside_peer "G.729 decode" "" "${decode[@]}" -- ffmpeg -y -f g729 -i "$frames" -f s16le "$scratch/peer.raw"
