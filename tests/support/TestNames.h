#pragma once
// AsTestName(text): `text` with every character GoogleTest does not allow in a parameterised
// test's name (anything but letters and digits) replaced by '_'.
#include <cctype>
#include <string>

inline std::string AsTestName(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}
