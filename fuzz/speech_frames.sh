# Frames of speech and of loud noise from the library's own encoders. The speech codecs' seed scripts source this one.
espeak-ng -w "$folder/speech.wav" "Seven sharp whistles"
sox -R -n -b 16 "$folder/noise.wav" synth 0.5 pinknoise

# encode_sound speech|noise CODEC RATE
encode_sound() {
    sox -V1 "$folder/$1.wav" -r "$3" "$folder/seed.wav"
    "$transcode" "$folder/seed.wav" "$folder/seed.kdx" --codec "$2"
}

# packet PACKET_BYTES INDEX [BYTES]: prints a packet of the sound encoded last, or that many bytes from its start. A KDX
# file is a header of 12 bytes, and then each packet behind a 4-byte length.
packet() {
    dd if="$folder/seed.kdx" bs=1 skip=$((12 + (4 + $1) * $2 + 4)) count="${3:-$1}" status=none
}
