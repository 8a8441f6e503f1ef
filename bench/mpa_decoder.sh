# MPEG audio decoding into a WAV file, beside mpg123.
music=$(ten_minutes music_44k.wav)
twolame --quiet -b 192 "$music" "$scratch/192.mp2"
lame --quiet -q 7 -b 128 "$music" "$scratch/128.mp3"
lame --quiet -q 7 -b 320 "$music" "$scratch/320.mp3"

# decoding_row WHAT FILE
decoding_row() {
    beside_peer "$1" "at most 1.0" "$transcode" "$2" "$scratch/ours.wav" -- mpg123 -q -w "$scratch/theirs.wav" "$2"
}

decoding_row "Layer II decoding, 192 kbit/s" "$scratch/192.mp2"
decoding_row "Layer III decoding, 128 kbit/s" "$scratch/128.mp3"
decoding_row "Layer III decoding, 320 kbit/s" "$scratch/320.mp3"
