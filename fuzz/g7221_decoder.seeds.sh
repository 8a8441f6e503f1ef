# Four frames each of speech and of loud noise at both rates.
source fuzz/speech_frames.sh
for sound in speech noise; do
    for codec in g7221:16000 g7221c:32000; do
        encode_sound $sound "${codec%:*}" "${codec#*:}"
        for index in {8..11}; do packet 61 "$index"; done >"$seeds/${sound}_${codec%:*}"
    done
done
printf '\0\1\0\0' >"$seeds/silence_and_loss"
