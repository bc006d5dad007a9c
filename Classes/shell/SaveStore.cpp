#include "shell/SaveStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "shell/Globals.h"

const std::string kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string itostring(int value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string getXMLfilePath(const std::string& name) { return XMLRources + "/" + name; }

bool isBase64Char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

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
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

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
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int>(value);
}

namespace savestore {

namespace {
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}
}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "save: cannot write %s: %s\n", temp.c_str(), std::strerror(errno));
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    bool ok = written == bytes.size() && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "save: writing %s failed: %s; the old file is kept\n", path.c_str(),
                     std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool loadDocument(TiXmlDocument& document, const std::string& path) {
    document.SetValue(path.c_str());
    if (document.LoadFile(path.c_str())) return true;
    std::fprintf(stderr, "save: cannot load %s: %s\n", path.c_str(), document.ErrorDesc());
    return false;
}

bool saveDocument(const TiXmlDocument& document, const std::string& path) {
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    document.Accept(&printer);
    return writeFileAtomically(path, printer.Str());
}

bool saveDocument(const TiXmlDocument& document) { return saveDocument(document, document.Value()); }

TiXmlElement* child(TiXmlElement* parent, const char* name) {
    return parent ? parent->FirstChildElement(name) : nullptr;
}

std::string text(const TiXmlElement* element) {
    if (!element) return "";
    const char* t = element->GetText();
    return t ? t : "";
}

void setText(TiXmlElement* element, const std::string& value) {
    if (!element) return;
    if (TiXmlNode* first = element->FirstChild()) first->SetValue(value.c_str());
}

int readNumber(const TiXmlElement* element) { return leadingInt(ruvoParseData(text(element))); }

void writeNumber(TiXmlElement* element, int value) { setText(element, ruvoSaveData(itostring(value))); }

std::string attributeText(const TiXmlElement* element, const char* name) {
    if (!element) return "";
    const char* a = element->Attribute(name);
    return a ? ruvoParseData(a) : "";
}

int attributeNumber(const TiXmlElement* element, const char* name) {
    return leadingInt(attributeText(element, name));
}

void setAttributeText(TiXmlElement* element, const char* name, const std::string& plain) {
    if (element) element->SetAttribute(name, ruvoSaveData(plain).c_str());
}

void setAttributeNumber(TiXmlElement* element, const char* name, int value) {
    setAttributeText(element, name, itostring(value));
}

}  // namespace savestore
