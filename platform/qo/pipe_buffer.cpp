#include <qo/util.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace qo::util {
namespace {

class PipeBuffer final : public IPipeBuffer {
public:
    unsigned size() const override { return _size; }

    unsigned read(void* buffer, unsigned bytes) override {
        bytes = std::min(bytes, _size);
        if (buffer)
            std::copy_n(_block.data() + _front, bytes, static_cast<uint8_t*>(buffer));
        _size -= bytes;
        _front = _size == 0 ? 0 : _front + bytes;
        return bytes;
    }

    unsigned write(const void* buffer, unsigned bytes) override {
        if (bytes > UINT_MAX - _size)
            throw std::bad_alloc();
        resize(_size + bytes);
        if (buffer)
            std::copy_n(static_cast<const uint8_t*>(buffer), bytes, end() - bytes);
        return bytes;
    }

    void resize(unsigned size) override {
        if (_front + size > _block.size()) {
            moveToStart();
            // Room for as much again, so that each byte is moved only a few times on its way through.
            _block.resize(std::max(_block.size(), size_t{size} + _size));
        }
        _size = size;
    }

    void resize(unsigned size, uint8_t fill) override {
        const unsigned added = size - std::min(size, _size);
        resize(size);
        std::fill(end() - added, end(), fill);
    }

    uint8_t* data() override {
        if (_front % alignof(int16_t) != 0)
            moveToStart();
        return _block.data() + _front;
    }

private:
    uint8_t* end() { return _block.data() + _front + _size; }

    void moveToStart() {
        if (_front != 0)
            std::memmove(_block.data(), _block.data() + _front, _size);
        _front = 0;
    }

    std::vector<uint8_t> _block;
    size_t _front = 0;
    unsigned _size = 0;
};

} // namespace

boost::shared_ptr<IPipeBuffer> IPipeBuffer::New() {
    return boost::make_shared<PipeBuffer>();
}

} // namespace qo::util
