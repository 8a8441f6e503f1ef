#pragma once

#include <vek/mmf.h>

namespace vek::mmf::impl {

/// What every file source shares: its three faces and its stream.
class FileSource : public IMMFileSource, public ISource, public qo::func::IRandomAccess {
public:
    explicit FileSource(const boost::shared_ptr<qo::func::IIO>& io);

    ISource* source() final { return this; }
    IRandomAccess* randomAccess() final { return this; }
    boost::shared_ptr<qo::func::IIO> io() const final { return _io; }

    bool open() final {
        close();
        if (load())
            return true;
        close();
        return false;
    }

    bool truncate(uint64_t /*size*/) final { return false; }

private:
    /// The work of `open`, on a closed source. What a failure leaves behind is closed by the caller.
    virtual bool load() = 0;

    const boost::shared_ptr<qo::func::IIO> _io;
};

} // namespace vek::mmf::impl
