/*
 * Parses the multichannel extension behind the base audio into an `Extension` and the codes of the
 * slots from kFirstExtensionSlot up. Each step rests on the ones before it: the header fixes the
 * configuration, the composite status decides which slot a subband takes its samples from, and the
 * predictor orders decide how many coefficients follow. The CRC covers the first half, up to the
 * scfsi fields, so predictors, scale factors and samples are read only after it has matched. One
 * reader passes through that half by reference, while copies of it mark where a CRC run began.
 */
#include "codecs/mpa/multichannel/extension_reader.h"

#include "codecs/mpa/common/crc.h"

#include <algorithm>

namespace vek::mpa {
namespace {

/// A centre of limited bandwidth has no more than these.
constexpr int kLimitedCentreSubbands = 12;

int readField(BitReader& reader, int bits) {
    return static_cast<int>(reader.read(bits));
}

/// A run of bits that the CRC covers, and the register before them.
struct CrcRun {
    BitReader start;
    uint16_t crcRegister;
};

// The run holds its own copy of the reader, so its start stays put while the caller reads on.
CrcRun mpaCrcBegin(const BitReader& reader, uint16_t crcRegister) {
    return {reader, crcRegister};
}

/// Ends the run where `reader` stands, and returns the register.
uint16_t mpaCrcAccumulate(const CrcRun& run, const BitReader& reader) {
    return mpaCrcUpdateBits(run.crcRegister, run.start, reader.position() - run.start.position());
}

MpaMcHeader mpaMcReadHeader(BitReader& reader) {
    MpaMcHeader header;
    MpaMcHeader::forEachField(header, [&](int32_t& field, int bits) { field = readField(reader, bits); });
    return header;
}

int sourceOf(const Extension& extension, int group, int slot) {
    // Crosstalk modes concern only the matrixed channels. Beyond them only the last slot can
    // borrow, from the slot just below it, in groups whose dynSecondStereo flag is set.
    if (slot >= kFirstExtensionSlot + extension.header.matrixedChannels())
        return slot == extension.slots() - 1 && extension.dynSecondStereo[group] ? slot - 1 : slot;
    const Crosstalk crosstalk{extension.dynCrossMode[group], extension.tcAllocations[group], extension.dynCrossLR};
    return crosstalkSource(extension.config.configurationIndex, crosstalk, slot);
}

bool mpaMcIsTransmitted(const Extension& extension, int group, int slot) {
    return sourceOf(extension, group, slot) == slot;
}

/// A matrixed channel is predicted when its samples are transmitted, and serve no other channel.
bool isPredicted(const Extension& extension, int group, int slot) {
    for (int other = slot + 1; other < extension.slots(); ++other)
        if (sourceOf(extension, group, other) == slot)
            return false;
    return mpaMcIsTransmitted(extension, group, slot);
}

bool readCrosstalk(BitReader& reader, Extension& extension) {
    extension.dynCrossLR = reader.readFlag();
    const MpaMcConfig& config = extension.config;
    // When the configuration has no mode bits the loop does not run, so the second-stereo flags
    // are not read either and keep their initial false.
    for (int group = 0; group < kSubbandGroups && config.dynCrossModeBits > 0; ++group) {
        extension.dynCrossMode[group] = readField(reader, config.dynCrossModeBits);
        // The short circuit matters: the flag takes a bit of the stream only when there is a
        // second programme.
        extension.dynSecondStereo[group] = extension.header.secondProgramme() && reader.readFlag();
        if (!isCrosstalkMode(config.configurationIndex, extension.dynCrossMode[group]))
            return false;
    }
    return true;
}

// Needs the tc allocations and crosstalk modes already in place, since isPredicted works out
// sources from them. A predicted subband can stand in for its group because each is a group of its
// own. Predictors of order 0 are stored too; readPredictors later walks the same list in the same
// order.
void readPredictorOrders(BitReader& reader, Extension& extension) {
    for (int subband = 0; subband < kPredictedSubbands; ++subband) {
        if (!reader.readFlag())
            continue;
        SubbandPrediction& prediction = extension.prediction[subband];
        for (int slot = kFirstExtensionSlot; slot < kFirstExtensionSlot + extension.header.matrixedChannels(); ++slot)
            if (isPredicted(extension, subband, slot))
                for (int source = 0; source < kMaxBaseChannels; ++source)
                    prediction.predictors[prediction.count++] = {source, slot, readField(reader, 2), 0, {}};
    }
}

bool readCompositeStatus(BitReader& reader, Extension& extension) {
    const bool tcSbgrSelect = reader.readFlag();
    const bool dynCrossOn = reader.readFlag();
    extension.mcPredictionOn = reader.readFlag();
    // With tcSbgrSelect set, the stream holds one allocation, read for group 0 and copied to the
    // others, so group 0 has to come first.
    for (int group = 0; group < kSubbandGroups; ++group)
        extension.tcAllocations[group] = tcSbgrSelect && group > 0
                                             ? extension.tcAllocations[0]
                                             : readField(reader, extension.config.tcAllocationBits);
    if (dynCrossOn && !readCrosstalk(reader, extension))
        return false;
    if (extension.mcPredictionOn)
        readPredictorOrders(reader, extension);
    return true;
}

void setSources(const Extension& extension, ChannelCodes& codes) {
    for (int slot = kFirstExtensionSlot; slot < extension.slots(); ++slot)
        for (int subband = 0; subband < kSubbands; ++subband)
            codes[slot].source[subband] = sourceOf(extension, subbandGroup(subband), slot);
    // This has to follow the loop, which would otherwise give the upper subbands of the centre a
    // source again.
    if (extension.header.centre == MPA_CENTRE_LIMITED) {
        auto& source = codes[kFirstExtensionSlot].source;
        std::fill(source.begin() + kLimitedCentreSubbands, source.end(), kNoSource);
    }
}

void readPredictors(BitReader& reader, Extension& extension) {
    // An 8-bit code of 127 means zero and each step is 1/32: code 159 gives (159 - 127) / 32 =
    // 1.0, and the range runs from -3.96875 to 4.
    constexpr int kZeroCode = 127;
    constexpr float kCoefficientStep = 1.0F / 32;
    for (SubbandPrediction& prediction : extension.prediction) {
        for (Predictor& predictor : std::span(prediction.predictors).first(prediction.count)) {
            // A predictor of order 0 has no delay field, so it is read with a width of zero.
            predictor.delay = readField(reader, predictor.order > 0 ? kPredictorDelayBits : 0);
            for (int i = 0; i < predictor.order; ++i)
                predictor.coefficients[i] = static_cast<float>(readField(reader, 8) - kZeroCode) * kCoefficientStep;
        }
    }
}

/// Each granule opens with one sample of the LFE. False when the last one passes the end of the frame.
bool mpaMcReadSamples(BitReader reader, const CodedChannels& channels, LfeCodes& lfe) {
    const int lfeBits = lfe.allocation ? lfe.allocation->sampleBits : 0;
    // Keeps the start of the samples, because `reader` moves past all granules before the LFE is
    // picked out.
    BitReader granule = reader;
    readSamples(reader, lfeBits, channels);
    // Relies on all granules being equally long, so the total divided by their number leads from
    // one LFE sample to the next. The peek below does not move the reader, so each skip covers a
    // whole granule.
    const size_t granuleBits = (reader.position() - granule.position()) / kLayer2Granules;
    for (int32_t& sample : lfe.samples) {
        sample = static_cast<int32_t>(granule.peek(lfeBits));
        granule.skip(granuleBits);
    }
    return reader.bitsLeft() >= 0;
}

CodedChannels channelsOf(const Extension& extension, ChannelCodes& codes, const AllocationTable& table) {
    return {std::span(codes).first(extension.slots()), kFirstExtensionSlot, table};
}

} // namespace

ExtensionCheck readProtectedFields(BitReader& reader, const AllocationTable& table, Extension& extension,
                                   ChannelCodes& codes) {
    const CrcRun headerRun = mpaCrcBegin(reader, kMpaCrcStart);
    // Assigning a fresh aggregate clears what an earlier frame left, and derives `config` from the
    // new header through its default initialiser.
    extension = {mpaMcReadHeader(reader)};
    const uint16_t headerCrc = mpaCrcAccumulate(headerRun, reader);
    // The CRC word stands between the two covered runs. It is read outside both, and the second
    // run carries on from the register of the first.
    const uint32_t streamCrc = reader.read(8 * kCrcBytes);

    const CrcRun statusRun = mpaCrcBegin(reader, headerCrc);
    if (!readCompositeStatus(reader, extension))
        return ExtensionCheck::ReservedMode;
    if (extension.header.lfe)
        extension.lfe.allocation = readAllocation(reader, table, 0);
    // Comes after the composite status, from which the sources are worked out.
    setSources(extension, codes);
    readAllocationAndScfsi(reader, channelsOf(extension, codes, table));
    return mpaCrcAccumulate(statusRun, reader) == streamCrc ? ExtensionCheck::Passed : ExtensionCheck::WrongCrc;
}

bool readUnprotectedFields(BitReader reader, const AllocationTable& table, Extension& extension, ChannelCodes& codes) {
    const CodedChannels channels = channelsOf(extension, codes, table);
    readPredictors(reader, extension);
    if (extension.lfe.allocation)
        extension.lfe.scaleFactor = readField(reader, kScaleFactorBits);
    readScaleFactors(reader, channels);
    return mpaMcReadSamples(reader, channels, extension.lfe);
}

bool readExtension(BitReader reader, int sampleRate, Extension& extension, ChannelCodes& codes) {
    const AllocationTable& table = fullRateAllocationTable(sampleRate);
    // The order of the tests counts: the second half starts where the first left `reader`, and
    // relies on fields that the CRC has confirmed.
    if (reader.bitsLeft() >= kShortestExtensionBits &&
        readProtectedFields(reader, table, extension, codes) == ExtensionCheck::Passed &&
        readUnprotectedFields(reader, table, extension, codes))
        return true;
    // Only `extension` is emptied. The codes of the extension slots may already have been written,
    // so a caller must not use them after false.
    extension = {};
    return false;
}

} // namespace vek::mpa
