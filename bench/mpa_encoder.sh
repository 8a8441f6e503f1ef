# MPEG audio encoding from a WAV file, beside lame and twolame.
music=$(ten_minutes music_44k.wav)

beside_peer "Layer II encoding, 192 kbit/s" "at most 0.8" "$transcode" "$music" "$scratch/ours.mp2" --bitrate 192 \
    -- twolame --quiet -b 192 "$music" "$scratch/theirs.mp2"
beside_peer "Layer III encoding, 128 kbit/s" "at most 0.5" "$transcode" "$music" "$scratch/ours.mp3" --bitrate 128 \
    -- lame --quiet -b 128 "$music" "$scratch/theirs.mp3"
