// Runs a whole file through a vocoder, a packet a call, as a host would on a call.
//
//     vocoder_bench encode|decode ALIAS IN OUT
//
// ALIAS is the codec's `VocoderInfo::alias`. The files are bare PCM and bare frames.
#include <qo/fs.h>
#include <vek/codec.h>

#include <iostream>

namespace {

using qo::fs::Access;
using qo::fs::Disposition;
using vek::codec::IVocoder;

// Searches the types in order and takes the first whose alias matches. An unknown alias gives
// null, which `run` turns into a failure.
boost::shared_ptr<IVocoder> makeVocoder(const qo::String& alias, bool encoder) {
    for (const auto type : IVocoder::Enum()) {
        if (IVocoder::info(type).alias == alias)
            return IVocoder::New(type, encoder);
    }
    return nullptr;
}

bool convert(IVocoder& vocoder, std::span<const uint8_t> input, qo::func::IIO& out) {
    const auto info = vocoder.info();
    // The most that one packet can produce: coded frames from an encoder, PCM from a decoder.
    const unsigned packetRoom = vocoder.isEncoder() ? info.frameBytes * info.packetFrames : info.packetPcmBytes();
    std::vector<uint8_t> output(1 << 16);
    for (;;) {
        unsigned filled = 0;
        // Goes on only while a whole packet still fits behind `filled`. Otherwise the batch is
        // written and the buffer starts again from 0.
        while (filled + packetRoom <= output.size()) {
            const auto [consumed, produced] = vocoder.process(input.data(), input.size(), &output[filled], packetRoom);
            // A call that takes nothing marks the end. What is left of the input is dropped, and
            // the last partial batch is written.
            if (consumed == 0)
                return out.write(output.data(), filled) == filled;
            input = input.subspan(consumed);
            filled += produced;
        }
        if (out.write(output.data(), filled) != filled)
            return false;
    }
}

bool run(bool encodes, const char* alias, const char* inPath, const char* outPath) {
    const auto vocoder = makeVocoder(alias, encodes);
    const auto in = qo::fs::IFile::New(inPath);
    const auto out = qo::fs::IFile::New(outPath);
    // The order matters: an unknown alias or a missing input fails before the output file is
    // created.
    if (!vocoder || !in->open(Access::Read, Disposition::Existing) ||
        !out->open(Access::ReadWrite, Disposition::Create))
        return false;
    // The whole input is held in memory. An empty file counts as a failure.
    qo::ByteArray input(in->size());
    return !input.empty() && in->read(input.data(), input.size()) == input.size() &&
           convert(*vocoder, input.bytes(), *out);
}

} // namespace

int main(int argc, char** argv) {
    // Any word other than `encode` selects decoding.
    if (argc == 5 && run(argv[1] == std::string("encode"), argv[2], argv[3], argv[4]))
        return 0;
    std::cerr << "usage: vocoder_bench encode|decode ALIAS IN OUT\n";
    return 1;
}
