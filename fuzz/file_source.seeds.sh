# A few blocks in every WAV coding and of every KDX codec, the latter also as two streams. Then MPEG audio.

# tone RATE CHANNELS SECONDS: makes $tone.
tone=$folder/tone.wav
tone() {
    sox -D -n -r "$1" -c "$2" -b 16 "$tone" synth "$3" sawtooth 150-400 vol 0.4
}

for channels in 1 2; do
    tone 8000 $channels 0.13
    for codec in ima msadpcm; do
        "$transcode" "$tone" "$seeds/$codec$channels.wav" --codec $codec
    done
    tone 11025 $channels 0.01
    for codec in pcm ulaw alaw; do
        "$transcode" "$tone" "$seeds/$codec$channels.wav" --codec $codec
    done
    sox "$tone" -b 8 "$seeds/bytes$channels.wav"
done
tone 8000 1 0.08
"$transcode" "$tone" "$seeds/gsm.wav" --codec gsm

while read -r codec rate length; do
    tone "$rate" 1 "$length"
    "$transcode" "$tone" "$seeds/$codec.kdx" --codec "$codec"
    { head -c 11 "$seeds/$codec.kdx"; printf '\2'; tail -c +13 "$seeds/$codec.kdx"; } >"$seeds/$codec.two.kdx"
done <<END
g711u 8000 0.005
g711a 8000 0.005
g729 8000 0.06
g7231 8000 0.12
g7221 16000 0.08
g7221c 32000 0.08
END

source fuzz/mpeg_streams.sh
