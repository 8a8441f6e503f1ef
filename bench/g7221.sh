# G.722.1 at 24 kbit/s, through the vocoder interface.
through_vocoder k16k speech_16k.wav
in_instructions "G.722.1 16 kHz encode" "at most 4 M" vek::g7221EncodeFrame "${encode[@]}"
in_instructions "G.722.1 16 kHz decode" "at most 4 M" vek::g7221DecodeFrame "${decode[@]}"

through_vocoder k32k music_32k.wav
in_instructions "G.722.1 32 kHz encode" "" vek::g7221EncodeFrame "${encode[@]}"
in_instructions "G.722.1 32 kHz decode" "" vek::g7221DecodeFrame "${decode[@]}"
