# 10,000 calls of the demo, 1000 at a time, with their prompts read from the files.
figures=$("$build/bench/vxml_bench" "$build/examples" 1000 10000)
read -r cores kilobytes growth <<<"$figures"
row "VoiceXML, 1000 sessions" "$(calculate %.0fx "1000 / $cores")" "$cores of a core at 20 ms ticks" "under 0.5"
row "VoiceXML, memory of a session" "" "$kilobytes KB" "under 500"
row "VoiceXML, calls 2,000 to 10,000" "" "$growth KB of growth in all" "flat"
