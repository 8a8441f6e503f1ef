# Four frames each of speech and of loud noise, followed by: nothing; erasures; a pause; a 5.3 kbit/s frame without
# post-filters; the settings for the encoder.
espeak-ng -w "$folder/speech.wav" "Seven sharp whistles"
sox -R -n -b 16 "$folder/noise.wav" synth 0.5 pinknoise
for sound in speech noise; do
    ffmpeg -nostdin -y -v error -ss 0.2 -t 0.12 -i "$folder/$sound.wav" -ar 8000 -f g723_1 "$folder/frames"
    count=0
    for ending in '' '\7\7\7\3' '\2abc\3\7' '\13\1twenty bytes in all' '\10' '\34'; do
        { cat "$folder/frames"; printf "$ending"; } >"$seeds/${sound}_$((++count))"
    done
done
