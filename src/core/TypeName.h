#pragma once
// Readable names of C++ types for messages: the full (namespace-qualified) demangled name.
#include <string>
#include <typeindex>
#include <typeinfo>

namespace tarnwick::common {

std::string FullTypeName(const std::type_info& type);
std::string FullTypeName(std::type_index type);

template <class T>
std::string FullTypeName() {
    return FullTypeName(typeid(T));
}

}  // namespace tarnwick::common
