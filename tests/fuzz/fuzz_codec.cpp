// libFuzzer target: the base64 value codec and the number reader, on any bytes. Encoding then
// decoding gives the bytes back, decoding never reads past its text, numbers survive storage.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/SaveStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string encoded = ruvoSaveData(bytes);
    if (encoded.size() != (size + 2) / 3 * 4) std::abort();
    for (char c : encoded)
        if (!isBase64Char(static_cast<unsigned char>(c)) && c != '=') std::abort();
    if (ruvoParseData(encoded) != bytes) std::abort();

    // Any text decodes to at most three bytes per four characters.
    const std::string decoded = ruvoParseData(bytes);
    if (decoded.size() > size / 4 * 3 + 2) std::abort();

    // A number read from anything is stored and read back as the same number.
    for (const std::string* text : {&bytes, &decoded}) {
        const int value = leadingInt(*text);
        if (leadingInt(ruvoParseData(ruvoSaveData(itostring(value)))) != value) std::abort();
    }
    return 0;
}
