/*
 * Opens the files that recordings go to: first the folder is made, then the file, then the WAV or
 * KDX writer starts on it.
 */
#include "impl/vxml/media/recordable.h"

#include <vek/mmf.h>

namespace vek::vxml::impl {
namespace {

bool create(qo::fs::IFile& file) {
    return file.path().getParent().createFolder() && file.open(qo::fs::Access::ReadWrite, qo::fs::Disposition::Create);
}

} // namespace

bool RecordablePCM::open() {
    const auto file = qo::fs::IFile::New(_path);
    const auto wav = mmf::IWavFileRender::New(file);
    _render = {wav, wav->render()};
    // The writer is opened only if the file could be created, as the first failure ends the
    // expression.
    return create(*file) && wav->open(toWaveFormat(_pcmFormat));
}

bool RecordableKDX::open() {
    const auto file = qo::fs::IFile::New(_path);
    _writer = mmf::IKDXRawWriter::New(file);
    return create(*file) && _writer->open(_vocoderType, 1);
}

} // namespace vek::vxml::impl
