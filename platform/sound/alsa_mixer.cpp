/*
 * Opens the ALSA controls behind a device and offers the volume of one line, for recording or
 * playback. `openAlsaMixer` builds the ALSA handle step by step and gives it to an `AlsaMixer`,
 * which owns it. `select` must succeed before `read` or `write`, because it supplies the element
 * and the range they work with. Changes arrive through `refresh`: it lets ALSA call `onEvent`,
 * which records a touch or the loss of the element. A recorded failure is never cleared, so reads
 * and writes fail from then on.
 */
#include "platform/sound/alsa_mixer.h"

#include "platform/sound/alsa_library.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace vek::sound {
namespace {

using MixerHandle = std::unique_ptr<snd_mixer_t, int (*)(snd_mixer_t*)>;
using ElementNames = std::array<std::string_view, 3>;

/// ALSA has one set of functions for each direction, and cards have several names for each line.
struct Side {
    // `select` tries the names in this order, so the preferred one comes first.
    ElementNames destinations;
    ElementNames sources;
    decltype(&snd_mixer_selem_has_capture_volume) hasVolume;
    decltype(&snd_mixer_selem_has_capture_channel) hasChannel;
    decltype(&snd_mixer_selem_get_capture_volume_range) getRange;
    decltype(&snd_mixer_selem_get_capture_volume) get;
    decltype(&snd_mixer_selem_set_capture_volume_all) set;
};

constexpr Side kCaptureSide{.destinations = {"Capture", "ADC", "Digital"},
                            .sources = {"Mic", "Internal Mic", "Headset"},
                            .hasVolume = snd_mixer_selem_has_capture_volume,
                            .hasChannel = snd_mixer_selem_has_capture_channel,
                            .getRange = snd_mixer_selem_get_capture_volume_range,
                            .get = snd_mixer_selem_get_capture_volume,
                            .set = snd_mixer_selem_set_capture_volume_all};

constexpr Side kRenderSide{.destinations = {"Master", "Speaker", "Headphone"},
                           .sources = {"PCM", "Wave", "Headset"},
                           .hasVolume = snd_mixer_selem_has_playback_volume,
                           .hasChannel = snd_mixer_selem_has_playback_channel,
                           .getRange = snd_mixer_selem_get_playback_volume_range,
                           .get = snd_mixer_selem_get_playback_volume,
                           .set = snd_mixer_selem_set_playback_volume_all};

class AlsaMixer final : public Mixer {
public:
    AlsaMixer(MixerHandle handle, const Side& side) : _side(side), _handle(std::move(handle)) {}

    int select(Line line) override {
        int error = -ENOENT;
        // An element without a volume does not end the search. If "Capture" is absent, "ADC" has
        // no volume and "Digital" has one, "Digital" is chosen; without "Digital" the result is
        // -ENOTSUP, not -ENOENT.
        for (const std::string_view name : line == Line::kDestination ? _side.destinations : _side.sources) {
            snd_mixer_elem_t* element = find(name);
            if (element && _side.hasVolume(element))
                return watch(element);
            if (element)
                error = -ENOTSUP;
        }
        return error;
    }

    // Callers see a range that starts at 0, whatever the card uses: -10 to 53 becomes 0 to 63.
    unsigned maximum() const override { return static_cast<unsigned>(_highest - _lowest); }

    /// Of channels that differ, the loudest counts.
    int read(unsigned& value) override {
        if (const int error = refresh(); error < 0)
            return error;
        // Starting from the lowest level gives 0 when no channel can be read.
        long loudest = _lowest;
        for (int index = 0; index <= SND_MIXER_SCHN_REAR_CENTER; ++index) {
            const auto channel = static_cast<snd_mixer_selem_channel_id_t>(index);
            if (long level = 0; _side.hasChannel(_element, channel) && _side.get(_element, channel, &level) == 0)
                loudest = std::max(loudest, level);
        }
        value = static_cast<unsigned>(loudest - _lowest);
        return 0;
    }

    int write(unsigned value) override {
        if (value > maximum())
            return -EINVAL;
        // ALSA skips a write of the value that it believes the control to have.
        if (const int error = refresh(); error < 0)
            return error;
        const QuietAlsa quiet;
        // Adds back the offset that `read` takes away. A positive result counts as success and
        // becomes 0.
        return std::min(_side.set(_element, _lowest + value), 0);
    }

    bool takeNotice() override {
        // The result is not needed: a touch noted before the device was lost is still reported.
        // Events that `read` or `write` happened to handle count too, since `_touched` stays set
        // until it is fetched here.
        refresh();
        return std::exchange(_touched, false);
    }

    std::vector<int> descriptors() const override {
        if (_failure)
            return {}; // those of a lost device are readable for ever
        // A negative count is an error code, and would be a huge size for the vector.
        std::vector<pollfd> entries(std::max(snd_mixer_poll_descriptors_count(_handle.get()), 0));
        snd_mixer_poll_descriptors(_handle.get(), entries.data(), entries.size());
        std::vector<int> result(entries.size());
        std::ranges::transform(entries, result.begin(), &pollfd::fd);
        return result;
    }

private:
    snd_mixer_elem_t* find(std::string_view name) const {
        snd_mixer_elem_t* element = snd_mixer_first_elem(_handle.get());
        while (element && snd_mixer_selem_get_name(element) != name)
            element = snd_mixer_elem_next(element);
        return element;
    }

    int watch(snd_mixer_elem_t* element) {
        _element = element;
        // ALSA keeps this address for `onEvent`, so the object must stay where it is while the
        // handle is open.
        snd_mixer_elem_set_callback_private(element, this);
        snd_mixer_elem_set_callback(element, onEvent);
        return _side.getRange(element, &_lowest, &_highest);
    }

    static int onEvent(snd_mixer_elem_t* element, unsigned mask) {
        auto& self = *static_cast<AlsaMixer*>(snd_mixer_elem_get_callback_private(element));
        // The removal mask has all its bits set, so it must be compared as a whole. A test with
        // `&` would take a plain change of value for a removal.
        if (mask == SND_CTL_EVENT_MASK_REMOVE)
            self._failure = -ENODEV;
        else
            self._touched = true;
        return 0;
    }

    /// Brings ALSA's copy of the controls up to date. The element may be used only when this succeeds.
    int refresh() {
        const QuietAlsa quiet;
        // A positive result is only the number of events. `_failure` is returned instead of
        // `result` because `onEvent` may have set it during a call that itself succeeded.
        if (const int result = _failure ? 0 : snd_mixer_handle_events(_handle.get()); result < 0)
            _failure = result;
        return _failure;
    }

    const Side& _side;
    snd_mixer_elem_t* _element = nullptr;
    long _lowest = 0;
    long _highest = 0;
    bool _touched = false;
    int _failure = 0;
    MixerHandle _handle; // last, because closing it calls `onEvent`
};

/// A card's devices ("front:CARD=PCH,DEV=0") share the card's controls. Any other device has controls of its own name.
std::string controlsOf(const std::string& device) {
    // In "front:CARD=PCH,DEV=0" the card starts at 6 and the comma is at 14, so 8 characters are
    // kept and the result is "hw:CARD=PCH". Without a comma the length is larger than the string,
    // and `substr` stops at its end. "default" is returned unchanged.
    const size_t card = device.find("CARD=");
    return card == std::string::npos ? device : "hw:" + device.substr(card, device.find(',', card) - card);
}

} // namespace

int openAlsaMixer(const std::string& device, Direction direction, std::unique_ptr<Mixer>& mixer) {
    const QuietAlsa quiet;
    snd_mixer_t* opened = nullptr;
    if (const int error = snd_mixer_open(&opened, 0); error < 0)
        return error;
    // From here on each early return closes the mixer through the handle.
    MixerHandle handle(opened, snd_mixer_close);
    if (const int error = snd_mixer_attach(opened, controlsOf(device).c_str()); error < 0)
        return error;
    // Must come before `snd_mixer_load`, which creates the elements by way of the class registered
    // here.
    if (const int error = snd_mixer_selem_register(opened, nullptr, nullptr); error < 0)
        return error;
    if (const int error = snd_mixer_load(opened); error < 0)
        return error;
    mixer =
        std::make_unique<AlsaMixer>(std::move(handle), direction == Direction::kCapture ? kCaptureSide : kRenderSide);
    return 0;
}

} // namespace vek::sound
