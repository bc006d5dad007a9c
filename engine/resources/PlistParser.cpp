/*
 * Reads an XML property list into a tree of PlistValue nodes, and turns strings such as "{1,2}"
 * into points, sizes and rects. The tree is built recursively from the first element inside
 * <plist> and reaches the caller only once all of it was read. Scalars keep their text, and a
 * number is worked out anew at each request. The number getters answer zero, a fallback or a
 * clamped value where the text gives nothing usable.
 */
#include "engine/resources/PlistParser.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/resources/FileUtils.h"

namespace engine {

// ---------------------------------------------------------------- values

bool PlistValue::isFinite() const {
    // strtod gives 0 for text without a leading number, so "abc" counts as finite and reads as 0.
    // Arrays and dicts are never finite.
    switch (type_) {
        case Type::Boolean:
            return true;
        case Type::String:
        case Type::Integer:
        case Type::Real:
            // "inf", "nan" and numbers too large for a double are no number anyone can use.
            return std::isfinite(std::strtod(text_.c_str(), nullptr));
        default:
            return false;
    }
}

double PlistValue::asDouble() const {
    if (!isFinite()) return 0;
    if (type_ == Type::Boolean) return text_ == "true" ? 1 : 0;
    return std::strtod(text_.c_str(), nullptr);
}

int PlistValue::asInt() const {
    double value = asDouble();
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined. 3e9 becomes the largest int, and -2.7 is cut to -2.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

bool PlistValue::asBool() const {
    // A string is true when it is "true" or a nonzero number: "1" is true, "yes" is false.
    if (type_ == Type::Boolean || type_ == Type::String) return text_ == "true" || asDouble() != 0;
    return asDouble() != 0;
}

const PlistValue* PlistValue::find(const std::string& key) const {
    // Searches in file order, so the first of two equal keys wins. The result points into items_,
    // and a later insert may leave it dangling.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return &items_[i];
    return nullptr;
}

std::string PlistValue::stringFor(const std::string& key, const std::string& fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asString() : fallback;
}

double PlistValue::doubleFor(const std::string& key, double fallback) const {
    const PlistValue* v = find(key);
    // The fallback covers a value that is not finite as well as a missing key.
    return v && v->isFinite() ? v->asDouble() : fallback;
}

bool PlistValue::boolFor(const std::string& key, bool fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asBool() : fallback;
}

PlistValue PlistValue::scalar(Type type, std::string text) {
    PlistValue v;
    v.type_ = type;
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::array() {
    PlistValue v;
    v.type_ = Type::Array;
    return v;
}

PlistValue PlistValue::dict() {
    PlistValue v;
    v.type_ = Type::Dict;
    return v;
}

void PlistValue::append(PlistValue value) {
    items_.push_back(std::move(value));
}

// keys_ and items_ must grow together, since find uses one index for both. Duplicate keys are both
// kept.
void PlistValue::insert(std::string key, PlistValue value) {
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}

// ---------------------------------------------------------------- XML

namespace plist {

namespace {

// GetText gives null for an element without text, such as <string/>, and a std::string must not be
// built from null.
const char* textOf(const tinyxml2::XMLElement* e) {
    const char* t = e->GetText();
    return t ? t : "";
}

// Fills out from one element and calls itself for nested ones. After a failure out may hold part
// of a container, so parse reads into a local value.
bool readValue(const tinyxml2::XMLElement* e, PlistValue& out, std::string& error) {
    std::string tag = e->Name();
    using Type = PlistValue::Type;
    if (tag == "dict") {
        out = PlistValue::dict();
        // Each round consumes a pair: k is the key and v its value. Setting k to v at the end
        // makes the loop's own step land on the next key.
        for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) {
                error = "<dict> entry without a <key>";
                return false;
            }
            const tinyxml2::XMLElement* v = k->NextSiblingElement();
            if (!v) {
                error = std::string("<key>") + textOf(k) + " without a value";
                return false;
            }
            PlistValue value;
            if (!readValue(v, value, error)) return false;
            out.insert(textOf(k), std::move(value));
            k = v;
        }
        return true;
    }
    if (tag == "array") {
        out = PlistValue::array();
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            PlistValue value;
            if (!readValue(c, value, error)) return false;
            out.append(std::move(value));
        }
        return true;
    }
    if (tag == "true" || tag == "false") {
        // The tag itself is stored as the text, which asBool and asDouble compare with "true".
        out = PlistValue::scalar(Type::Boolean, tag);
        return true;
    }
    if (tag == "integer") {
        out = PlistValue::scalar(Type::Integer, textOf(e));
        return true;
    }
    if (tag == "real") {
        out = PlistValue::scalar(Type::Real, textOf(e));
        return true;
    }
    // Dates and data blocks stay as the text found in the file; nothing is decoded.
    if (tag == "string" || tag == "date" || tag == "data") {
        out = PlistValue::scalar(Type::String, textOf(e));
        return true;
    }
    error = "unknown element <" + tag + ">";
    return false;
}

// Reads the numbers of "{{1,2},{3,4}}" in order; false when there are not exactly `count`.
bool readNumbers(const std::string& text, float* out, int count) {
    const char* p = text.c_str();
    int found = 0;
    while (*p) {
        // Separators are skipped wherever they stand and braces are not matched, so "1 2" reads
        // the same as "{1,2}".
        if (std::strchr("{}, \t\r\n", *p)) {
            ++p;
            continue;
        }
        char* end = nullptr;
        float value = std::strtof(p, &end);
        // The count is tested before the store, so a surplus number fails instead of writing past
        // the end of out.
        if (end == p || found == count || !std::isfinite(value)) return false;
        out[found++] = value;
        p = end;
    }
    return found == count;
}

}  // namespace

bool parse(const std::string& xml, PlistValue& root, std::string* error) {
    std::string reason;
    // Text read with runs of whitespace collapsed, as sheets and particle files always were.
    tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
    doc.Parse(xml.data(), xml.size());
    const tinyxml2::XMLElement* top = doc.RootElement();
    if (doc.Error()) {
        reason = doc.ErrorStr();
    } else if (!top || std::strcmp(top->Name(), "plist") != 0) {
        reason = "no <plist> element";
    } else if (!top->FirstChildElement()) {
        reason = "empty <plist>";
    } else {
        PlistValue value;
        if (readValue(top->FirstChildElement(), value, reason)) {
            // Assigned only here, so root keeps its old content when parsing fails.
            root = std::move(value);
            return true;
        }
    }
    if (error) *error = reason;
    return false;
}

bool parseFile(const std::string& name, PlistValue& root) {
    std::vector<unsigned char> bytes = FileUtils::instance().getFileData(name);
    if (bytes.empty()) return false;
    std::string error;
    if (parse(std::string(bytes.begin(), bytes.end()), root, &error)) return true;
    std::fprintf(stderr, "engine: '%s' is not a property list: %s\n", name.c_str(), error.c_str());
    return false;
}

bool parsePoint(const std::string& text, Vec2& point) {
    float n[2];
    // The numbers land in a local array first, so a malformed string leaves the caller's point
    // alone. The size and rect readers work the same way.
    if (!readNumbers(text, n, 2)) return false;
    point = {n[0], n[1]};
    return true;
}

bool parseSize(const std::string& text, Size& size) {
    float n[2];
    if (!readNumbers(text, n, 2)) return false;
    size = {n[0], n[1]};
    return true;
}

bool parseRect(const std::string& text, Rect& rect) {
    float n[4];
    if (!readNumbers(text, n, 4)) return false;
    rect = {n[0], n[1], n[2], n[3]};
    return true;
}

}  // namespace plist

}  // namespace engine
