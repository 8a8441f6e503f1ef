// What the play queue plays: a file or silence, as PCM or as codec packets.
#pragma once

#include "impl/mmf/kdx_raw.h"

#include <qo/fs.h>

namespace vek::vxml::impl {

class Playable : public IBase {
public:
    virtual bool open() = 0;

    /// Once it is open. 0 means that the item is over.
    virtual unsigned read(void* buffer, unsigned size) = 0;
};

class PlayableSilencePCM final : public Playable {
public:
    explicit PlayableSilencePCM(const Format& pcmFormat) : _fillByte(pcmFormat.bitsPerSample == 8 ? 0x80 : 0x00) {}

    bool open() override { return true; }
    unsigned read(void* buffer, unsigned size) override;

private:
    uint8_t _fillByte;
};

class PlayableSilenceKDX final : public Playable {
public:
    explicit PlayableSilenceKDX(codec::VocoderType vocoderType) : _vocoderType(vocoderType) {}

    bool open() override;
    unsigned read(void* buffer, unsigned size) override;

private:
    codec::VocoderType _vocoderType;
    qo::ByteArray _packet;
};

/// A WAV file, converted to the session's format.
class PlayablePCM final : public Playable {
public:
    PlayablePCM(qo::fs::Path path, const Format& pcmFormat) : _path(std::move(path)), _pcmFormat(pcmFormat) {}

    bool open() override;
    unsigned read(void* buffer, unsigned size) override;

private:
    qo::fs::Path _path;
    Format _pcmFormat;
    boost::shared_ptr<ISource> _source;
};

/// A KDX file with one stream of the session's codec.
class PlayableKDX final : public Playable {
public:
    PlayableKDX(qo::fs::Path path, codec::VocoderType vocoderType)
        : _path(std::move(path)), _vocoderType(vocoderType) {}

    bool open() override;
    unsigned read(void* buffer, unsigned size) override { return _reader->read(buffer, size); }

private:
    qo::fs::Path _path;
    codec::VocoderType _vocoderType;
    boost::shared_ptr<mmf::IKDXRawReader> _reader;
};

} // namespace vek::vxml::impl
