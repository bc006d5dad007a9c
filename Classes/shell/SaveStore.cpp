#include "shell/SaveStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>

#include "shell/Globals.h"

// The position of a character is its six-bit value: the encoder indexes this string and the
// decoder searches it, so both depend on the order.
const std::string kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string itostring(int value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string getXMLfilePath(const std::string& name) {
    return XMLRources + "/" + name;
}

bool isBase64Char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Packs three bytes into 24 bits and emits them as four six-bit characters; one or two leftover
// bytes are padded with '='. The text "12" is 0x31 0x32, which splits into 12, 19 and 8 and
// becomes "MTI=".
std::string ruvoSaveData(const char* bytes, std::size_t length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += kBase64Alphabet[(v >> 6) & 63];
        out += kBase64Alphabet[v & 63];
    }
    std::size_t rest = length - i;
    if (rest > 0) {
        unsigned v = in[i] << 16;
        if (rest == 2) v |= in[i + 1] << 8;
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Decodes up to the first '=' or other character outside the alphabet and ignores what follows, so
// damaged text yields its readable beginning instead of an error.
std::string ruvoParseData(const std::string& text) {
    std::string out;
    unsigned group = 0;
    int count = 0;
    for (unsigned char c : text) {
        if (c == '=' || !isBase64Char(c)) break;
        group = (group << 6) | static_cast<unsigned>(kBase64Alphabet.find(static_cast<char>(c)));
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // Two leftover characters carry 12 bits, of which the low 4 are padding; three carry 18 with 2
    // of padding. For "MTI=" the shifts by 10 and 2 give back 0x31 and 0x32. A single leftover
    // character holds less than a byte and is dropped.
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

// Reads an optional sign and the digits right after it, then stops: "-12abc" gives -12, while
// empty text or text starting with a space gives 0.
int leadingInt(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) value = 2147483648LL;  // saturate instead of overflowing
    }
    if (negative) value = -value;
    // The cap in the loop is one past INT_MAX so that its negation is exactly INT_MIN; only the
    // positive side still needs trimming here.
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int>(value);
}

int saturatingAdd(int value, long long amount) {
    constexpr long long kMax = std::numeric_limits<int>::max();
    constexpr long long kMin = std::numeric_limits<int>::min();
    // Amounts beyond the int range saturate the same way; clamping first keeps the sum in range.
    if (amount > kMax - kMin) amount = kMax - kMin;
    // The clamp is the full width of the int range, enough to carry any value from one end to the
    // other, so a clamped amount still ends at the correct limit.
    if (amount < kMin - kMax) amount = kMin - kMax;
    long long sum = value + amount;
    return static_cast<int>(sum > kMax ? kMax : sum < kMin ? kMin : sum);
}

namespace savestore {

namespace {

// The parser turns a character reference into its UTF-8 bytes unchecked, and the printer writes
// them back as they are: a reference to no character (a surrogate, beyond U+10FFFF, NUL) would
// give a document that cannot be read once it is saved. Anything else after "&#" is plain text.
bool referencesNameCharacters(const std::string& bytes) {
    for (std::size_t i = bytes.find("&#"); i != std::string::npos; i = bytes.find("&#", i + 2)) {
        std::size_t j = i + 2;
        const bool hex = j < bytes.size() && bytes[j] == 'x';
        if (hex) ++j;
        unsigned long value = 0;
        const std::size_t first = j;
        for (; j < bytes.size(); ++j) {
            const char c = bytes[j];
            int digit = c >= '0' && c <= '9' ? c - '0' : -1;
            if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) break;
            // Growth stops once the value has passed 0x10FFFF, so a long run of digits cannot wrap
            // round to a valid number.
            if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        }
        if (j == first || j >= bytes.size() || bytes[j] != ';') continue;
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    }
    return true;
}

}  // namespace

// One set of counters for the whole process: loads counts attempts, failed ones included, and
// writes counts completed renames.
DocumentTraffic& documentTraffic() {
    static DocumentTraffic traffic;
    return traffic;
}

namespace {

// The length of the whole UTF-8 character (not NUL) that starts at `i`; 0 when none does.
std::size_t wholeCharacterAt(const std::string& bytes, std::size_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const unsigned c = p[i];
    if (c == 0) return 0;
    if (c < 0x80) return 1;
    std::size_t length;
    unsigned codePoint, smallest;
    if ((c & 0xE0) == 0xC0) {
        length = 2, codePoint = c & 0x1F, smallest = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, codePoint = c & 0x0F, smallest = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, codePoint = c & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (n - i < length) return 0;  // the text ends inside the character
    for (std::size_t k = 1; k < length; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (p[i + k] & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

bool isValidUtf8(const std::string& bytes) {
    for (std::size_t i = 0, length; i < bytes.size(); i += length)
        if ((length = wholeCharacterAt(bytes, i)) == 0) return false;
    return true;
}

std::string markDamagedBytes(const std::string& bytes) {
    std::string marked;
    marked.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = wholeCharacterAt(bytes, i);
        if (length == 0) {
            marked += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
            ++i;
        } else {
            marked.append(bytes, i, length);
            i += length;
        }
    }
    return marked;
}

bool isWholeBase64(const char* value) {
    const std::size_t n = value ? std::strlen(value) : 0;
    if (n == 0 || n % 4 != 0) return false;
    std::size_t padding = 0;
    while (padding < 2 && value[n - 1 - padding] == '=') ++padding;
    for (std::size_t i = 0; i < n - padding; ++i)
        if (!isBase64Char(static_cast<unsigned char>(value[i]))) return false;
    return true;
}

bool readRegularFile(const std::string& path, std::string& bytes) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // Non-blocking and not following links, in case the name changed type since the lstat.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // The type is checked again on the open descriptor, since the name may have been replaced
    // after the first look.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    bytes.clear();
    // The size is only a hint for the allocation; the loop reads until the end of the file
    // whatever length was reported.
    if (ok) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    while (ok) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

// Runs the checks from raw bytes to parsed tree and keeps the first failure. On failure the
// document is left empty and the reason, if wanted, is filled in; on success the reason is not
// touched.
bool parseDocument(Document& document, const std::string& bytes, std::string* reason) {
    document.Clear();
    std::string why;
    if (!isValidUtf8(bytes))
        why = "not UTF-8 text";
    else if (!referencesNameCharacters(bytes))
        why = "a character reference names no character";
    else if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS)
        why = document.ErrorStr();  // a copy: clearing the document frees its text
    else if (!document.RootElement())
        why = "no root element";
    if (why.empty()) return true;
    if (reason) *reason = why;
    document.Clear();
    return false;
}

bool loadDocument(Document& document, const std::string& path) {
    ++documentTraffic().loads;
    std::string bytes;
    std::string reason = "not a readable file";
    // A document whose save failed is what this process goes on with, not the older file.
    if (keptDocument(path, bytes) || readRegularFile(path, bytes)) {
        if (parseDocument(document, bytes, &reason)) return true;
    }
    document.Clear();
    std::fprintf(stderr, "save: cannot load %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

std::string printDocument(const Document& document) {
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStrSize counts the terminating zero, which must not end up in the file: isValidUtf8 would
    // refuse it at the next load.
    return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
}

// Passes null through, so lookups can be nested and only the final result needs a check.
Element* child(Element* parent, const char* name) {
    return parent ? parent->FirstChildElement(name) : nullptr;
}

const Element* child(const Element* parent, const char* name) {
    return parent ? parent->FirstChildElement(name) : nullptr;
}

std::string text(const Element* element) {
    if (!element) return "";
    const char* t = element->GetText();
    return t ? t : "";
}

void setText(Element* element, const std::string& value) {
    // Replaces the leading text, or puts the text first: setting the value of some other first
    // child (an element, a comment) would rename it and could leave a document nobody can read.
    if (element) element->SetText(value.c_str());
}

// A missing element, empty text and undecodable text all read as 0, so a caller cannot tell them
// from a stored zero.
int readNumber(const Element* element) {
    return leadingInt(ruvoParseData(text(element)));
}

void writeNumber(Element* element, int value) {
    setText(element, ruvoSaveData(itostring(value)));
}

// Returns the decoded value; a missing element or attribute gives the same empty string as an
// empty value, which attributeNumber turns into 0.
std::string attributeText(const Element* element, const char* name) {
    if (!element) return "";
    const char* a = element->Attribute(name);
    return a ? ruvoParseData(a) : "";
}

int attributeNumber(const Element* element, const char* name) {
    return leadingInt(attributeText(element, name));
}

// Takes the plain text and encodes it here, so callers must not pass text that is already encoded.
// A null element is ignored.
void setAttributeText(Element* element, const char* name, const std::string& plain) {
    if (element) element->SetAttribute(name, ruvoSaveData(plain).c_str());
}

void setAttributeNumber(Element* element, const char* name, int value) {
    setAttributeText(element, name, itostring(value));
}

}  // namespace savestore
