# Eight frames of speech for each decoder, cut out of a KDX file: a header of 12 bytes, and then records of a 4-byte
# length and two frames. The same bytes also stand in for the other frame types, each followed by a loss.
espeak-ng -w "$folder/speech.wav" "Seven sharp whistles"
sox -V1 "$folder/speech.wav" -r 8000 "$folder/seed.wav"
"$transcode" "$folder/seed.wav" "$folder/seed.kdx" --codec g729
g729_bytes() {
    dd if="$folder/seed.kdx" bs=1 skip=$((16 + 24 * $1)) count="$2" status=none
}
for decoder in 0 1; do
    {
        printf "\\$decoder"
        for record in {8..15}; do
            printf '\4'
            g729_bytes "$record" 10
        done
    } >"$seeds/speech_$decoder"
    { printf "\\$decoder\\12"; g729_bytes 8 2; printf '\1\0\13'; g729_bytes 9 8; printf '\10'; } >"$seeds/sid_6k4_$decoder"
    { printf "\\$decoder\\15\\0"; g729_bytes 10 14; printf '\0\35\300'; g729_bytes 11 14; printf '\20'; } >"$seeds/11k8_$decoder"
done
