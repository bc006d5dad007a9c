// The save store: the base64 value codec, document paths, reading and saving the save documents
// (the writes in SaveWrites.h), and the element helpers every screen uses to read and write their
// values.
#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "shell/SaveWrites.h"

/// The base64 alphabet, one constant for the encoder and the decoder.
extern const std::string kBase64Alphabet;

inline constexpr const char* kSaveFileName = "comvarneskdovrakel.xml";
inline constexpr const char* kPermanentFileName = "PermanentData.xml";

/// Decimal text of an integer ("-" for negatives, no padding).
std::string itostring(int value);
/// The writable folder reported by the host, "/" and the file name.
std::string getXMLfilePath(const std::string& name);
/// Standard base64 (with "=" padding) of `length` bytes.
std::string ruvoSaveData(const char* bytes, std::size_t length);
inline std::string ruvoSaveData(const std::string& text) {
    return ruvoSaveData(text.data(), text.size());
}
/// Decodes base64 up to the first "=" or the first character outside the alphabet.
std::string ruvoParseData(const std::string& text);
bool isBase64Char(unsigned char c);
/// The integer at the start of a text: optional sign, then digits; 0 when there are none. Values
/// beyond the int range give its nearest end.
int leadingInt(const std::string& text);
/// value + amount, held at the ends of the int range instead of overflowing.
int saturatingAdd(int value, long long amount);

namespace savestore {

/// A save document. Text reads with runs of whitespace collapsed, as the files have always been
/// read. Not copyable: owned in one place and passed by reference.
class Document : public tinyxml2::XMLDocument {
public:
    Document() : tinyxml2::XMLDocument(true, tinyxml2::COLLAPSE_WHITESPACE) {}
};
using Element = tinyxml2::XMLElement;

/// Documents loaded and files written since the last reset: a seam for tests and benchmarks.
struct DocumentTraffic {
    unsigned loads = 0;
    unsigned writes = 0;
};
DocumentTraffic& documentTraffic();

/// Whether the bytes are well-formed UTF-8 without NUL characters.
bool isValidUtf8(const std::string& bytes);
/// The bytes with each one that starts no whole UTF-8 character (NUL included) replaced by U+FFFD:
/// a damaged file made readable, with the damage in plain sight.
std::string markDamagedBytes(const std::string& bytes);
/// Whether the text is standard base64, whole groups of four with "=" only as their padding, as
/// every stored number and switch is; false for an empty text.
bool isWholeBase64(const char* value);
/// Reads a regular file whole. Anything else (missing, a folder, a pipe, a link) is not opened,
/// so it can neither block nor be followed; false then.
bool readRegularFile(const std::string& path, std::string& bytes);
/// Parses valid UTF-8 text holding a root element, whose character references all name characters;
/// false (with a reason) otherwise.
bool parseDocument(Document& document, const std::string& bytes, std::string* reason = nullptr);
/// Loads a document: the one kept for its path when a save of it failed (SaveWrites.h), else the
/// regular file; false (logged) when it is missing or unreadable.
bool loadDocument(Document& document, const std::string& path);

/// The document as it is stored.
std::string printDocument(const Document& document);

/// First child element of that name, or null (also for a null parent).
Element* child(Element* parent, const char* name);
const Element* child(const Element* parent, const char* name);
/// The element's text, "" when it has none.
std::string text(const Element* element);
/// Sets the element's text: its first child when that is text, else new text put first.
void setText(Element* element, const std::string& value);

/// Numbers and switches stored as base64 text.
int readNumber(const Element* element);
void writeNumber(Element* element, int value);
int attributeNumber(const Element* element, const char* name);
void setAttributeNumber(Element* element, const char* name, int value);
/// The decoded attribute text ("true", "false", "1", ...), "" when missing.
std::string attributeText(const Element* element, const char* name);
void setAttributeText(Element* element, const char* name, const std::string& plain);

}  // namespace savestore
