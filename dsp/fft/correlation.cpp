#include "dsp/fft/correlation.h"

#include "dsp/fft/fft.h"
#include "dsp/memory.h"
#include "dsp/vector_float.h"

namespace vek::detail {
namespace {

/// Circular correlation over 2^order samples. Once `open` has succeeded, nothing can fail.
class CircularCorrelator {
public:
    /// With room for `spectra` vectors of at least `minimumLength` samples.
    DspStatus open(size_t minimumLength, int32_t spectra) {
        const auto order = static_cast<int32_t>(std::bit_width(minimumLength - 1));
        DspFftTables* tables = nullptr;
        if (const DspStatus status = xfmFftRealCreateF32(&tables, order, DSP_FFT_FLAG_SCALE_INVERSE, 0))
            return status;
        _tables.reset(tables);
        _length = 1 << order;
        int32_t workSize = 0;
        xfmFftRealWorkSizeF32(tables, &workSize);
        _work = allocateBytes(workSize);
        _spectra.reset(memAlignedAllocF32(spectra * _length));
        return _spectra && (_work || workSize == 0) ? DSP_STATUS_OK : DSP_STATUS_NO_MEMORY;
    }

    int32_t length() const { return _length; }
    float* spectrum(int32_t index) const { return _spectra.get() + index * _length; }

    /// The spectrum of the samples from `start` on. The signal is zero outside its span.
    void transform(std::span<const float> signal, int64_t start, float* spectrum) const {
        const int64_t begin = std::clamp<int64_t>(start, 0, std::ssize(signal));
        const int64_t end = std::clamp<int64_t>(start + _length, 0, std::ssize(signal));
        vecZeroF32(spectrum, _length);
        if (begin < end)
            std::copy(signal.begin() + begin, signal.begin() + end, spectrum + (begin - start));
        xfmFftForwardRealCompactF32(spectrum, spectrum, _tables.get(), _work.get());
    }

    /// Turns the spectrum `pattern` into its correlation with the spectrum `signal`, from lag 0 on.
    void correlate(const float* signal, float* pattern) const {
        xfmMulConjCompactF32(signal, pattern, _length);
        xfmFftInverseRealCompactF32(pattern, pattern, _tables.get(), _work.get());
    }

private:
    struct FreeTables {
        void operator()(DspFftTables* tables) const { xfmFftRealFreeF32(tables); }
    };

    std::unique_ptr<DspFftTables, FreeTables> _tables;
    AlignedBlock<uint8_t> _work;
    AlignedBlock<float> _spectra;
    int32_t _length = 0;
};

/// Overlap-save: each block gives the lags at which the pattern does not wrap around. Inputs of like length take
/// a block that holds them both; otherwise its size depends on the shorter input alone.
DspStatus correlateInBlocks(std::span<const float> pattern, std::span<const float> signal, int64_t lowLag,
                            std::span<float> dst) {
    const bool alike = signal.size() < 3 * pattern.size();
    CircularCorrelator correlator;
    if (const DspStatus status = correlator.open(alike ? pattern.size() + signal.size() - 1 : 4 * pattern.size(), 3))
        return status;
    float* patternSpectrum = correlator.spectrum(0);
    float* blockSpectrum = correlator.spectrum(1);
    float* lags = correlator.spectrum(2);
    correlator.transform(pattern, 0, patternSpectrum);

    const int64_t lagsPerBlock = correlator.length() + 1 - std::ssize(pattern);
    for (int64_t done = 0; done < std::ssize(dst); done += lagsPerBlock) {
        correlator.transform(signal, lowLag + done, blockSpectrum);
        vecCopyF32(patternSpectrum, lags, correlator.length());
        correlator.correlate(blockSpectrum, lags);
        std::copy_n(lags, std::min(lagsPerBlock, std::ssize(dst) - done), dst.begin() + done);
    }
    return DSP_STATUS_OK;
}

} // namespace

DspStatus crossCorrelateByFft(std::span<const float> src1, std::span<const float> src2, int32_t lowLag,
                              std::span<float> dst) {
    std::fill(dst.begin(), dst.end(), 0.0F);
    const auto [begin, end] = overlappingOutputs(std::ssize(src1), std::ssize(src2), std::ssize(dst), lowLag);
    const std::span overlapping = dst.subspan(begin, end - begin);
    if (src1.size() <= src2.size())
        return correlateInBlocks(src1, src2, lowLag + begin, overlapping);

    // Exchanging the inputs negates the lags.
    if (const DspStatus status = correlateInBlocks(src2, src1, -(lowLag + end - 1), overlapping))
        return status;
    return vecReverseInPlaceF32(overlapping.data(), static_cast<int32_t>(overlapping.size()));
}

DspStatus autoCorrelateByFft(std::span<const float> src, std::span<float> dst) {
    CircularCorrelator correlator;
    if (const DspStatus status = correlator.open(2 * src.size(), 1))
        return status;
    float* lags = correlator.spectrum(0);
    correlator.transform(src, 0, lags);
    correlator.correlate(lags, lags);
    std::fill(std::copy_n(lags, std::min(src.size(), dst.size()), dst.begin()), dst.end(), 0.0F);
    return DSP_STATUS_OK;
}

} // namespace vek::detail
