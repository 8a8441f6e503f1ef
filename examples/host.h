// What the example hosts share: how they start, open a file, and fail.
#pragma once

#include <qo/em.h>
#include <qo/fs.h>
#include <vek/mmf.h>

#include <CLI/CLI.hpp>

#include <iostream>

namespace host {

struct Failure : std::runtime_error {
    Failure(const std::string& file, const qo::String& reason) : runtime_error(file + ": " + reason.str()) {}
};

/// Parses the command line and calls `work`. Returns the exit status; a failure is one line on standard error.
template <class Work>
int run(CLI::App& app, int argc, char** argv, const Work& work) {
    try {
        app.parse(argc, argv);
        work();
        return 0;
    } catch (const CLI::Success& help) {
        return app.exit(help);
    } catch (const std::exception& failure) {
        std::cerr << app.get_name() << ": " << failure.what() << '\n';
        return 1;
    }
}

/// An open source for an audio file of any type.
inline boost::shared_ptr<vek::mmf::IMMFileSource> openAudioFile(const std::string& path) {
    const auto file = qo::fs::IFile::New(path);
    const qo::em::CatchError error(file.get());
    auto audio = vek::mmf::IMMFileSource::New(file, vek::mmf::MM_FILE_TYPE_AUTO);
    if (!file->open(qo::fs::Access::Read, qo::fs::Disposition::Existing) || !audio->open())
        throw Failure(path, error.code() ? error.text() : "not a WAV, KDX or MPEG audio file that can be decoded");
    return audio;
}

/// Such as "8000 Hz, 16 bits, mono".
inline std::string describe(const vek::Format& format) {
    const std::string channels = format.channels == 1   ? "mono"
                                 : format.channels == 2 ? "stereo"
                                                        : std::to_string(format.channels) + " channels";
    return std::to_string(format.sampleRate) + " Hz, " + std::to_string(format.bitsPerSample) + " bits, " + channels;
}

} // namespace host
