# Four frames each of speech and of loud noise, followed by: nothing; erasures; a pause; a 5.3 kbit/s frame without
# post-filters; the settings for the encoder.
source fuzz/speech_frames.sh
for sound in speech noise; do
    encode_sound $sound g7231 8000
    for index in {7..10}; do packet 24 "$index"; done >"$folder/frames"
    count=0
    for ending in '' '\7\7\7\3' '\2abc\3\7' '\13\1twenty bytes in all' '\10' '\34'; do
        { cat "$folder/frames"; printf "$ending"; } >"$seeds/${sound}_$((++count))"
    done
done
