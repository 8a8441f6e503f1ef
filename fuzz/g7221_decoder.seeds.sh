# Four frames each of speech and of loud noise at both rates, cut out of KDX files: a header of 12 bytes, and then
# records of a 4-byte length and a 61-byte frame.
espeak-ng -w "$folder/speech.wav" "Seven sharp whistles"
sox -R -n -b 16 "$folder/noise.wav" synth 0.5 pinknoise
for sound in speech noise; do
    for codec in g7221:16000 g7221c:32000; do
        sox -V1 "$folder/$sound.wav" -r "${codec#*:}" "$folder/seed.wav"
        "$transcode" "$folder/seed.wav" "$folder/seed.kdx" --codec "${codec%:*}"
        for record in 8 9 10 11; do
            dd if="$folder/seed.kdx" bs=1 skip=$((16 + 65 * record)) count=61 status=none
        done >"$seeds/${sound}_${codec%:*}"
    done
done
printf '\0\1\0\0' >"$seeds/silence_and_loss"
