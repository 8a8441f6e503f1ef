# The input is read from its end: the choices of rate, channels, layer, bit rate, vbr and stereo mode, then the signal.
encoder_seed() {
    {
        seq 1000 1012 | tr -d '\n'
        printf "\\x$7\\x$6\\x$5\\x$4\\x$3\\x$2"
    } >"$seeds/$1"
}

encoder_seed layer1 07 01 00 11 00 01
encoder_seed layer2_intensity 06 01 01 07 00 03
encoder_seed layer2_surround 08 05 01 15 00 01
encoder_seed layer3_joint 07 01 02 0b 00 03
encoder_seed layer3_lowest 05 01 02 00 00 02
encoder_seed layer3_vbr 00 00 02 05 01 00
