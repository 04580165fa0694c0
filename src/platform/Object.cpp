#include "platform/Object.h"

namespace platform {
namespace {
std::int64_t NextInstanceId() {
    static std::int64_t next = 0;
    return ++next;
}
}  // namespace

Object::Object() : _instanceId(NextInstanceId()), _anchor(std::make_shared<detail::Anchor>()) {
    _anchor->object = this;
}

Object::~Object() { _anchor->object = nullptr; }

}  // namespace platform
