#pragma once

#include "dsp/fft/fft_tables.h"
#include "dsp/fft/sine_source.h"

namespace vek::fft {

/// Lays out, behind the header, the tables that its kind and order need. Above `kBuiltInSineOrder` their sines are
/// computed into `initBuffer`.
void buildTables(DspFftTables& record, uint8_t* initBuffer);

} // namespace vek::fft
