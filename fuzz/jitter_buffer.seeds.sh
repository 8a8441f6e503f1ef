# The input is read from its end: a packet span of 160, a rate of 8000, then a calm line of 20 ms packets.
{
    printf '\x14\x03%.0s' {1..20}
    printf '\x40\x1f\0\0\0\xa0\0\0\0\0'
} >"$seeds/calm"
