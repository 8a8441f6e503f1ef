# The first frames of MPEG audio streams of every layer and version. Other seed scripts source this one.

# mpeg_seed NAME RATE CHANNELS ENCODER...
mpeg_seed() {
    sox -R -n -r "$2" -c "$3" -b 16 "$folder/chirp.wav" synth 0.3 sawtooth 150-4000 pinknoise tremolo 20 100 vol 0.5
    "${@:4}" --quiet "$folder/chirp.wav" "$seeds/$1"
    truncate --size '<1000' "$seeds/$1"
}

mpeg_seed joint.mp3 48000 2 lame -t -m j -b 64 --resample 48
mpeg_seed crc.mp3 32000 1 lame -t -p -b 32 --resample 32
mpeg_seed low_rate.mp3 24000 2 lame -t -m j -V 7 --resample 24
mpeg_seed lowest_rate.mp3 8000 2 lame -t -b 16
mpeg_seed free.mp3 16000 1 lame -t --freeformat -b 20
mpeg_seed tagged.mp3 22050 1 lame -t -b 16 --id3v2-only --tt title
mpeg_seed joint.mp2 48000 2 twolame -m j -b 64
mpeg_seed crc.mp2 32000 1 twolame -p -b 56
mpeg_seed low_rate.mp2 16000 2 twolame -b 16

# Layer I, in joint stereo with a sound in every subband.
for _ in 1 2 3; do
    printf '\xff\xff\x44\x40'
    printf '\x11%.0s' {1..124}
done >"$seeds/joint.mp1"
