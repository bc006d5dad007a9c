// Reads Apple property lists (the XML form): the format of packed sprite sheets and particle files.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

/// One plist value: a scalar, an array or a dictionary (whose keys keep the file's order).
class PlistValue {
public:
    enum class Type { None, String, Integer, Real, Boolean, Array, Dict };

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    /// The text of a string, integer or real (also of <date> and <data>); "" otherwise.
    const std::string& asString() const { return text_; }
    /// A boolean, or a string, integer or real whose number is finite (text without a number reads
    /// as 0). False for "inf", "nan", numbers too large for a double, arrays and dictionaries.
    bool isFinite() const;
    /// Numbers, booleans and numeric strings; 0 otherwise (also for "inf", "nan" and overflow).
    double asDouble() const;
    /// asDouble() held within the int range and cut to an integer.
    int asInt() const;
    /// <true/>, a non-zero number, or the string "true"; false otherwise.
    bool asBool() const;

    /// The dictionary entry for the key, or null (also when this is not a dictionary).
    const PlistValue* find(const std::string& key) const;
    /// The entry's text, or `fallback` when it is missing.
    std::string stringFor(const std::string& key, const std::string& fallback = "") const;
    /// The entry's number, or `fallback` when it is missing or not finite.
    double doubleFor(const std::string& key, double fallback = 0) const;
    bool boolFor(const std::string& key, bool fallback = false) const;

    /// Array elements, or dictionary values in the order of keys().
    const std::vector<PlistValue>& items() const { return items_; }
    /// Dictionary keys; empty for anything else.
    const std::vector<std::string>& keys() const { return keys_; }
    std::size_t size() const { return items_.size(); }

    // Building (the parser's use).
    static PlistValue scalar(Type type, std::string text);
    static PlistValue array();
    static PlistValue dict();
    void append(PlistValue value);
    void insert(std::string key, PlistValue value);

private:
    Type type_ = Type::None;
    std::string text_;
    std::vector<std::string> keys_;
    std::vector<PlistValue> items_;
};

namespace plist {

/// Parses plist XML; false (with a reason in `error` when given) when it is not a property list.
bool parse(const std::string& xml, PlistValue& root, std::string* error = nullptr);
/// Reads the file through FileUtils and parses it; false (and logged) when missing or malformed.
bool parseFile(const std::string& name, PlistValue& root);

/// "{x,y}"; false unless it holds two numbers.
bool parsePoint(const std::string& text, Vec2& point);
/// "{w,h}"; false unless it holds two numbers.
bool parseSize(const std::string& text, Size& size);
/// "{{x,y},{w,h}}"; false unless it holds four numbers.
bool parseRect(const std::string& text, Rect& rect);

}  // namespace plist

}  // namespace engine
