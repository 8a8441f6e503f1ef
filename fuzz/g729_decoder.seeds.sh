# Eight frames of speech for each decoder. The same bytes also stand in for the other frame types, each followed by a loss.
source fuzz/speech_frames.sh
encode_sound speech g729 8000
for decoder in 0 1; do
    {
        printf "\\$decoder"
        for index in {8..15}; do
            printf '\4'
            packet 20 "$index" 10
        done
    } >"$seeds/speech_$decoder"
    { printf "\\$decoder\\12"; packet 20 8 2; printf '\1\0\13'; packet 20 9 8; printf '\10'; } >"$seeds/sid_6k4_$decoder"
    { printf "\\$decoder\\15\\0"; packet 20 10 14; printf '\0\35\300'; packet 20 11 14; printf '\20'; } >"$seeds/11k8_$decoder"
done
