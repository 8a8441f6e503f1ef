/*
 * Builds the record of an MDCT in memory that the caller provides: the header, the rotations and,
 * for powers of two, the tables of an FFT, all found by byte offsets from the header. A caller
 * asks for the sizes, provides the buffers and then builds the record. The two directions share
 * this layout and differ in `kind` and in the gain of the rotations, so `runMdct` refuses a record
 * made for the other direction.
 */
#include "codecs/mpa/common/mdct_tables.h"

#include "codecs/mpa/common/block_windows.h"

#include <bit>
#include <cmath>
#include <new>
#include <numbers>

namespace vek {
namespace {

constexpr int32_t kShortestPowerOfTwo = 32;
constexpr int32_t kFftHint = 0;
constexpr int32_t kSlack = kRecordAlignment;

// The first test also keeps negative lengths from the cast. 36 passes it but is no power of two,
// so it goes without an FFT, as 12 does.
bool needsFft(int32_t length) {
    return length >= kShortestPowerOfTwo && std::has_single_bit(static_cast<uint32_t>(length));
}

bool supported(int32_t length) {
    return length == mpa::kShortBlockLength || length == mpa::kLongBlockLength || needsFft(length);
}

// N real samples need a complex FFT of N/4 points: 2048 gives 512 points and order 9. This holds
// only for powers of two.
int32_t fftOrderOf(int32_t length) {
    return std::countr_zero(static_cast<uint32_t>(length / 4));
}

DspStatus embedFft(DspMdctTables& tables, uint8_t* initBuffer) {
    tables.fftOrder = fftOrderOf(tables.length);
    tables.fftTables = tables.twiddles + sizeof(float) * roundUp(tables.length / 2);
    DspFftTables* fft = nullptr;
    // The FFT is asked not to scale, since the rotations carry the whole scale of the transform.
    if (const DspStatus status =
            xfmFftComplexInitF32(&fft, tables.fftOrder, DSP_FFT_FLAG_NO_SCALING, kFftHint,
                                 reinterpret_cast<uint8_t*>(&tables) + tables.fftTables, initBuffer))
        return status;
    return xfmFftComplexWorkSizeF32(fft, &tables.workSize);
}

DspStatus build(DspRecordKind kind, DspMdctTables** out, int32_t length, uint8_t* tablesBuffer, uint8_t* initBuffer) {
    if (!supported(length))
        return DSP_STATUS_BAD_SIZE;
    if (anyNull(out, tablesBuffer) || (needsFft(length) && !initBuffer))
        return DSP_STATUS_NULL_POINTER;

    // The record may begin some bytes into `tablesBuffer`, so callers have to use the pointer they
    // get back, and not the address of the buffer.
    uint8_t* const start = alignUp(tablesBuffer);
    auto* const tables = new (start) DspMdctTables{};
    tables->length = length;
    tables->twiddles = roundUp(sizeof(DspMdctTables));
    if (const DspStatus status = needsFft(length) ? embedFft(*tables, initBuffer) : DSP_STATUS_OK)
        return status;
    // Adds to what `embedFft` stored as the need of the FFT, or to 0 when there is none.
    tables->workSize += static_cast<int32_t>(kSlack + sizeof(float) * length);

    // Each value passes through two rotations, so the gain counts twice: sqrt(2) becomes 2 for the
    // forward transform, and 1/sqrt(N/2) becomes 2/N for the inverse.
    const double gain = kind == DSP_RECORD_KIND_MDCT_FORWARD ? std::numbers::sqrt2 : 1 / std::sqrt(length / 2.0);
    auto* const rotations = reinterpret_cast<DspMdctTables::Rotation*>(start + tables->twiddles);
    for (int32_t j = 0; j < length / 4; ++j) {
        const double angle = (j + 0.125) * (2 * std::numbers::pi / length);
        rotations[j] = {static_cast<float>(gain * std::sin(angle)), static_cast<float>(gain * std::cos(angle))};
    }
    // The kind and `*out` are set last, so a failed build leaves the caller's pointer as it was.
    tables->kind = kind;
    *out = tables;
    return DSP_STATUS_OK;
}

} // namespace

DspStatus mpaImdctSizes(int32_t length, int32_t* tablesSize, int32_t* initBufferSize, int32_t* workBufferSize) {
    if (anyNull(tablesSize, initBufferSize, workBufferSize))
        return DSP_STATUS_NULL_POINTER;
    if (!supported(length))
        return DSP_STATUS_BAD_SIZE;

    // These stay 0 for 12 and 36, which therefore ask for an `initBuffer` of no bytes.
    int32_t fftTables = 0, fftInit = 0, fftWork = 0;
    if (needsFft(length)) {
        if (const DspStatus status = xfmFftComplexSizesF32(fftOrderOf(length), DSP_FFT_FLAG_NO_SCALING, kFftHint,
                                                           &fftTables, &fftInit, &fftWork))
            return status;
    }
    const int64_t slack = (needsFft(length) ? 3 : 2) * kSlack;
    // The sums are taken in 64 bits because a supported length can exceed the 32-bit results: at
    // 2^30 the rotations alone take 2^31 bytes, and the length is refused. The outputs are written
    // only after this check.
    const int64_t tables = int64_t{sizeof(DspMdctTables)} + int64_t{2} * length + fftTables + slack;
    const int64_t work = int64_t{4} * length + fftWork + slack;
    if (tables > INT32_MAX || work > INT32_MAX)
        return DSP_STATUS_BAD_SIZE;
    *tablesSize = static_cast<int32_t>(tables);
    *initBufferSize = fftInit;
    *workBufferSize = static_cast<int32_t>(work);
    return DSP_STATUS_OK;
}

// A record has the same layout in both directions, so the sizes are the same too.
DspStatus mpaMdctSizes(int32_t length, int32_t* tablesSize, int32_t* initBufferSize, int32_t* workBufferSize) {
    return mpaImdctSizes(length, tablesSize, initBufferSize, workBufferSize);
}

DspStatus mpaImdctTablesInit(DspMdctTables** tables, int32_t length, uint8_t* tablesBuffer, uint8_t* initBuffer) {
    return build(DSP_RECORD_KIND_MDCT_INVERSE, tables, length, tablesBuffer, initBuffer);
}

DspStatus mpaMdctTablesInit(DspMdctTables** tables, int32_t length, uint8_t* tablesBuffer, uint8_t* initBuffer) {
    return build(DSP_RECORD_KIND_MDCT_FORWARD, tables, length, tablesBuffer, initBuffer);
}

} // namespace vek
