// The save store: the base64 value codec, document paths, atomic document saves, and the
// element helpers every screen uses to read and write values in the two save documents.
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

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
inline std::string ruvoSaveData(const std::string& text) { return ruvoSaveData(text.data(), text.size()); }
/// Decodes base64 up to the first "=" or the first character outside the alphabet.
std::string ruvoParseData(const std::string& text);
bool isBase64Char(unsigned char c);
/// The integer at the start of a text: optional sign, then digits; 0 when there are none.
int leadingInt(const std::string& text);

namespace savestore {

/// Writes the bytes to a temporary file in the same folder, flushes, syncs and renames it over
/// `path`. A failure leaves the old file as it was and is logged.
bool writeFileAtomically(const std::string& path, const std::string& bytes);
/// Loads a document; false (logged) when missing or unparsable.
bool loadDocument(TiXmlDocument& document, const std::string& path);
/// Saves a whole document atomically to `path`.
bool saveDocument(const TiXmlDocument& document, const std::string& path);
/// Saves a document to the path it was loaded from.
bool saveDocument(const TiXmlDocument& document);

/// First child element of that name, or null (also for a null parent).
TiXmlElement* child(TiXmlElement* parent, const char* name);
/// The element's text, "" when it has none.
std::string text(const TiXmlElement* element);
/// Sets the value of the element's first child node; an element without one keeps its value.
void setText(TiXmlElement* element, const std::string& value);

/// Numbers and switches stored as base64 text.
int readNumber(const TiXmlElement* element);
void writeNumber(TiXmlElement* element, int value);
int attributeNumber(const TiXmlElement* element, const char* name);
void setAttributeNumber(TiXmlElement* element, const char* name, int value);
/// The decoded attribute text ("true", "false", "1", ...), "" when missing.
std::string attributeText(const TiXmlElement* element, const char* name);
void setAttributeText(TiXmlElement* element, const char* name, const std::string& plain);

}  // namespace savestore
