# G.722.1 at 24 kbit/s, through the vocoder interface.
g7221_rows() {
    local what=$1 alias=$2 sound=$3 goal=$4
    sox "$(ten_minutes "$sound")" "$scratch/g7221.raw"
    in_instructions "$what encode" "$goal" vek::g7221EncodeFrame \
        "$build/bench/vocoder_bench" encode "$alias" "$scratch/g7221.raw" "$scratch/g7221.frames"
    in_instructions "$what decode" "$goal" vek::g7221DecodeFrame \
        "$build/bench/vocoder_bench" decode "$alias" "$scratch/g7221.frames" "$scratch/g7221.raw"
}

g7221_rows "G.722.1 16 kHz" k16k speech_16k.wav "at most 4 M"
g7221_rows "G.722.1 32 kHz" k32k music_32k.wav ""
