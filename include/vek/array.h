#pragma once

#include <qo/base.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <initializer_list>
#include <vector>

/// Marks what vek exports.
#define VEK_API __attribute__((visibility("default")))

namespace vek {

namespace __ {

template <class T>
struct TArrayStub {
    std::vector<T> elements;
};

} // namespace __

/// The list that crosses the library's interface: a value whose copies share one body until one of them changes.
///
/// The members are compiled into the library: an `extern template` stands beside each element type that it uses.
/// Copies may live in different threads, but one array must not be changed while another thread reads or copies that
/// same array. An index must lie below `size()`, the position of an insertion not above it.
template <class T>
class VEK_API TArray {
public:
    TArray() { constructor(); }
    TArray(std::initializer_list<T> elements) : TArray() {
        for (const T& element : elements)
            append(element);
    }

    // There are no moves, so that every array always has a body.
    TArray(const TArray&) = default;
    TArray& operator=(const TArray&) = default;

    /// Gives a new array its empty body; for the constructors only.
    void constructor();

    unsigned size() const;
    bool empty() const;

    /// For reading; never copies the body.
    const T& operator[](unsigned index) const;
    /// For writing; first gives this array a body of its own.
    T& operator()(unsigned index);

    const T* begin() const { return _stub->elements.data(); }
    const T* end() const { return begin() + size(); }

    void clear();
    void resize(unsigned n, const T& fill);
    TArray& append(const TArray& other);
    TArray& append(const T& value);
    void insert(unsigned pos, const TArray& other);
    void insert(unsigned pos, const T& value);
    void erase(unsigned pos);

private:
    using Stub = __::TArrayStub<T>;

    [[gnu::visibility("hidden")]] void reset(std::vector<T> elements);
    [[gnu::visibility("hidden")]] std::vector<T>& detach();

    boost::shared_ptr<Stub> _stub;
};

template <class T>
void TArray<T>::constructor() {
    reset({});
}

template <class T>
unsigned TArray<T>::size() const {
    return static_cast<unsigned>(_stub->elements.size());
}

template <class T>
bool TArray<T>::empty() const {
    return _stub->elements.empty();
}

template <class T>
const T& TArray<T>::operator[](unsigned index) const {
    return _stub->elements[index];
}

template <class T>
T& TArray<T>::operator()(unsigned index) {
    return detach()[index];
}

template <class T>
void TArray<T>::clear() {
    if (_stub.unique())
        _stub->elements.clear();
    else
        reset({});
}

template <class T>
void TArray<T>::resize(unsigned n, const T& fill) {
    if (_stub.unique()) {
        _stub->elements.resize(n, fill);
    } else {
        std::vector<T> elements(n, fill);
        std::copy_n(begin(), std::min(n, size()), elements.begin());
        reset(std::move(elements));
    }
}

template <class T>
TArray<T>& TArray<T>::append(const TArray& other) {
    insert(size(), other);
    return *this;
}

template <class T>
TArray<T>& TArray<T>::append(const T& value) {
    insert(size(), value);
    return *this;
}

template <class T>
void TArray<T>::insert(unsigned pos, const TArray& other) {
    const auto added = other._stub; // `other` may be this array
    auto& elements = detach();
    elements.insert(elements.begin() + pos, added->elements.begin(), added->elements.end());
}

template <class T>
void TArray<T>::insert(unsigned pos, const T& value) {
    T added = value; // `value` may lie in the body that is about to be left
    auto& elements = detach();
    elements.insert(elements.begin() + pos, std::move(added));
}

template <class T>
void TArray<T>::erase(unsigned pos) {
    auto& elements = detach();
    elements.erase(elements.begin() + pos);
}

template <class T>
void TArray<T>::reset(std::vector<T> elements) {
    _stub = boost::make_shared<Stub>(Stub{std::move(elements)});
}

template <class T>
std::vector<T>& TArray<T>::detach() {
    if (!_stub.unique())
        reset(_stub->elements);
    return _stub->elements;
}

} // namespace vek
