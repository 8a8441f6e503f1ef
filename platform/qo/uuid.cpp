#include <qo/util.h>

#include <boost/uuid/random_generator.hpp>

namespace qo::util {

UUID::UUID() {
    const boost::uuids::uuid id = boost::uuids::random_generator()();
    _value = ByteArray(id.begin(), id.size());
}

} // namespace qo::util
