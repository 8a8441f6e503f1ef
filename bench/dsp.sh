# The primitives: the CPU time of one call.
while IFS=, read -r name _ _ nanoseconds _; do
    row "${name//\"/}" "$(calculate '%.0f ns' "$nanoseconds")" "CPU time of one call" ""
done < <("$build/bench/dsp_bench" --benchmark_format=csv --benchmark_min_time=0.2 2>/dev/null | tail -n +2)
