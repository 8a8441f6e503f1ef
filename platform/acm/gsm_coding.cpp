// GSM 6.10: a block is two frames of 260 bits, which share the byte in the middle.
#include "platform/acm/coding.h"

#include <gsm.h>

#include <array>
#include <cstring>

namespace vek::acm {
namespace {

constexpr size_t kFrameSamples = 160;
constexpr size_t kBlockSamples = 2 * kFrameSamples;
constexpr size_t kBlockBytes = 65;

// libgsm writes the shared byte with the second frame, and reads it with the first.
constexpr size_t kSecondFrameWrittenAt = 32;
constexpr size_t kSecondFrameReadAt = 33;

using GsmState = std::unique_ptr<gsm_state, decltype(&gsm_destroy)>;

class GsmCoding final : public BlockCoding {
public:
    GsmCoding(const WAVEFORMATEX& format, GsmState state)
        : BlockCoding(format, kBlockSamples), _state(std::move(state)) {}

private:
    void encodeBlock(const uint8_t* pcm, uint8_t* block) override {
        // The caller's PCM may be unaligned, while libgsm takes pointers to 16-bit samples, hence
        // the copy.
        std::memcpy(_samples.data(), pcm, sizeof _samples);
        // The first call fills bytes 0 to 31 and leaves its last four bits in the state; the
        // second puts them in byte 32. The two must stay in this order.
        gsm_encode(_state.get(), _samples.data(), block);
        gsm_encode(_state.get(), &_samples[kFrameSamples], block + kSecondFrameWrittenAt);
    }

    bool decodeBlock(const uint8_t* block, uint8_t* pcm) override {
        auto* bytes = const_cast<gsm_byte*>(block); // only read
        if (gsm_decode(_state.get(), bytes, _samples.data()) != 0 ||
            gsm_decode(_state.get(), bytes + kSecondFrameReadAt, &_samples[kFrameSamples]) != 0)
            return false;
        // Written only once both frames have decoded, so a damaged block leaves the caller's
        // buffer as it was.
        std::memcpy(pcm, _samples.data(), sizeof _samples);
        return true;
    }

    // Runs on from block to block, as GSM frames build on the ones before them, so blocks must
    // come in order.
    GsmState _state;
    std::array<gsm_signal, kBlockSamples> _samples{};
};

} // namespace

std::unique_ptr<Coding> makeGsm(const WAVEFORMATEX& format) {
    if (format.nChannels != 1 || format.nBlockAlign != kBlockBytes ||
        !statedBlockFrames(format, kBlockSamples, kBlockSamples))
        return nullptr;
    GsmState state(gsm_create(), gsm_destroy);
    int wavFraming = 1;
    // A libgsm built without this framing returns -1.
    if (!state || gsm_option(state.get(), GSM_OPT_WAV49, &wavFraming) < 0)
        return nullptr;
    return std::make_unique<GsmCoding>(format, std::move(state));
}

} // namespace vek::acm
