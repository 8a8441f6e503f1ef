// What the record queue records into. Destroying it completes the file.
#pragma once

#include "impl/mmf/kdx_raw.h"

#include <qo/fs.h>

namespace vek::vxml::impl {

// The order is construct, open, write, destroy; the writer that write passes its bytes to does not
// exist until open has made it.
class Recordable : public IBase {
public:
    // On false the file may exist already, so the record queue destroys the object and removes the
    // file.
    virtual bool open() = 0;

    /// Once it is open. Returns the bytes taken.
    virtual unsigned write(const void* buffer, unsigned size) = 0;
};

class RecordablePCM final : public Recordable {
public:
    RecordablePCM(qo::fs::Path path, const Format& pcmFormat) : _path(std::move(path)), _pcmFormat(pcmFormat) {}

    bool open() override;
    unsigned write(const void* buffer, unsigned size) override { return _render->write(buffer, size); }

private:
    qo::fs::Path _path;
    Format _pcmFormat;
    // Shares ownership of the WAV writer that it points into, so the writer lives at least as long
    // as this.
    boost::shared_ptr<IRender> _render;
};

class RecordableKDX final : public Recordable {
public:
    RecordableKDX(qo::fs::Path path, codec::VocoderType vocoderType)
        : _path(std::move(path)), _vocoderType(vocoderType) {}

    bool open() override;
    // Passes packets on as they come; nothing is encoded here.
    unsigned write(const void* buffer, unsigned size) override { return _writer->write(buffer, size); }

private:
    qo::fs::Path _path;
    codec::VocoderType _vocoderType;
    boost::shared_ptr<mmf::IKDXRawWriter> _writer;
};

} // namespace vek::vxml::impl
