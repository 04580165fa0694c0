/*
 * Turns mangled type names into readable ones with the Itanium C++ ABI demangler, keeping the
 * mangled text if that fails.
 */
#include "core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace tarnwick::common {

namespace {
std::string Demangle(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // The demangler allocates with malloc; freeing null is harmless.
    std::free(demangled);
    return name;
}
}  // namespace

std::string FullTypeName(const std::type_info& type) { return Demangle(type.name()); }
std::string FullTypeName(std::type_index type) { return Demangle(type.name()); }

}  // namespace tarnwick::common
