#include "engine/scene/json_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

#include <rapidjson/reader.h>
#include <nlohmann/json.hpp>

namespace eng {

namespace {

const JsonValue kNull{};

std::string lineAndColumn(std::string_view text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

std::string syntaxMessage(rapidjson::ParseErrorCode code) {
    switch (code) {
        case rapidjson::kParseErrorDocumentEmpty:
            return "syntax error: the file holds no value";
        case rapidjson::kParseErrorDocumentRootNotSingular:
            return "syntax error: more text after the value";
        case rapidjson::kParseErrorValueInvalid:
            return "syntax error: not a value";
        case rapidjson::kParseErrorObjectMissName:
            return "syntax error: expected a key in quotes";
        case rapidjson::kParseErrorObjectMissColon:
            return "syntax error: expected ':' after a key";
        case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
            return "syntax error: expected ',' or '}' after an object member";
        case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
            return "syntax error: expected ',' or ']' after a list element";
        case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
            return "syntax error: expected four hex digits after \\u";
        case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
            return "syntax error: a \\u escape of half a UTF-16 surrogate pair";
        case rapidjson::kParseErrorStringEscapeInvalid:
            return "syntax error: an unknown escape in a text";
        case rapidjson::kParseErrorStringMissQuotationMark:
            return "syntax error: a text without its closing quote";
        case rapidjson::kParseErrorStringInvalidEncoding:
            return "syntax error: a text that is not UTF-8";
        case rapidjson::kParseErrorNumberTooBig:
            return "number out of range";
        case rapidjson::kParseErrorNumberMissFraction:
            return "syntax error: expected digits after the decimal point";
        case rapidjson::kParseErrorNumberMissExponent:
            return "syntax error: expected digits in the exponent";
        default:
            return "syntax error";
    }
}

// An escaped UTF-16 surrogate on its own ("\udc00") decodes to bytes that are not UTF-8; the
// reader checks the file's own bytes but lets these through.
bool holdsEncodedSurrogate(const char* s, size_t n) {
    const void* at = std::memchr(s, 0xED, n);
    while (at) {
        size_t i = size_t(static_cast<const char*>(at) - s);
        if (i + 1 < n && (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0xA0) return true;
        at = i + 1 < n ? std::memchr(s + i + 1, 0xED, n - i - 1) : nullptr;
    }
    return false;
}

// Objects are usually small: insertion sort (stable) without allocating.
struct Member {
    JsonValue key, value;
};
bool keyLess(const Member& a, const Member& b) {
    return a.key.str() < b.key.str();
}

}  // namespace

// Blocks of values; texts stay in the document's copy of the file.
struct JsonDocument::Storage {
    std::unique_ptr<char[]> text;
    std::vector<std::unique_ptr<JsonValue[]>> blocks;
    size_t used = 0, capacity = 0;

    JsonValue* allocate(size_t n) {
        if (capacity - used < n) {
            size_t size = std::max<size_t>(
                n, std::min<size_t>(capacity ? capacity * 2 : 1024, size_t(1) << 16));
            blocks.emplace_back(new JsonValue[size]);
            used = 0;
            capacity = size;
        }
        JsonValue* out = blocks.back().get() + used;
        used += n;
        return out;
    }
};

// Receives the reader's events and builds the tree: values wait on a stack until their list or
// object closes, then move into the document's blocks in one piece.
class JsonTreeBuilder {
  public:
    explicit JsonTreeBuilder(JsonDocument::Storage& storage) : storage_(storage) {
        stack_.reserve(256);
    }
    std::string error;           // why the builder stopped the reader
    bool mayHoldEscapes = true;  // false when the text has no "\\u" at all

    JsonValue takeRoot() { return stack_.empty() ? JsonValue() : stack_.back(); }

    bool Null() { return push(JsonValue()); }
    bool Bool(bool b) {
        JsonValue v;
        v.type_ = JsonValue::Type::Bool;
        v.boolean_ = b;
        return push(v);
    }
    bool Int(int i) { return Int64(i); }
    bool Int64(int64_t i) {
        JsonValue v;
        v.type_ = JsonValue::Type::Int;
        v.int_ = i;
        return push(v);
    }
    bool Uint(unsigned u) { return Uint64(u); }
    bool Uint64(uint64_t u) {
        JsonValue v;
        v.type_ = JsonValue::Type::Uint;
        v.uint_ = u;
        return push(v);
    }
    bool Double(double d) {
        JsonValue v;
        v.type_ = JsonValue::Type::Double;
        v.double_ = d;
        return push(v);
    }
    // Numbers come as their text: the parser's own conversion of a zero with a large exponent
    // ("0e50") is undefined behaviour in this version. Whole numbers that fit 64 bits stay whole
    // (negative ones signed), as the writer's library reads them; the rest are doubles, rounded
    // as the C library rounds (the program keeps the "C" locale, so '.' is the decimal point).
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        const std::string_view text(s, n);
        if (text.find_first_of(".eE") == std::string_view::npos) {
            if (text[0] == '-') {
                int64_t i = 0;
                auto [end, ec] = std::from_chars(s, s + n, i);
                if (ec == std::errc() && end == s + n) return Int64(i);
            } else {
                uint64_t u = 0;
                auto [end, ec] = std::from_chars(s, s + n, u);
                if (ec == std::errc() && end == s + n) return Uint64(u);
            }
        }
        char small[64];
        std::string large;
        const char* z = small;
        if (n < sizeof small) {
            std::memcpy(small, s, n);
            small[n] = '\0';
        } else {
            large.assign(s, n);
            z = large.c_str();
        }
        const double d = std::strtod(z, nullptr);
        if (std::isinf(d)) {
            error =
                "number out of range '" + std::string(text.substr(0, 40)) + (n > 40 ? "...'" : "'");
            return false;
        }
        return Double(d);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        if (copy) {
            error = "internal error: a text was not read in place";
            return false;
        }
        if (mayHoldEscapes && holdsEncodedSurrogate(s, n)) {
            error = "syntax error: a \\u escape of half a UTF-16 surrogate pair";
            return false;
        }
        JsonValue v;
        v.type_ = JsonValue::Type::String;
        v.size_ = n;
        v.text_ = s;
        return push(v);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return String(s, n, copy); }
    bool StartObject() { return true; }
    bool StartArray() { return true; }
    bool EndArray(rapidjson::SizeType n) { return close(JsonValue::Type::Array, n, n); }
    bool EndObject(rapidjson::SizeType n) {
        if (n > std::numeric_limits<rapidjson::SizeType>::max() / 2) {
            error = "too many members in an object";
            return false;
        }
        if (!close(JsonValue::Type::Object, n, 2 * size_t(n))) return false;
        sortMembers(stack_.back());
        return true;
    }

  private:
    bool push(const JsonValue& v) {
        stack_.push_back(v);
        return true;
    }

    bool close(JsonValue::Type type, uint32_t count, size_t values) {
        JsonValue v;
        v.type_ = type;
        v.size_ = count;
        if (values) {
            JsonValue* items = storage_.allocate(values);
            std::copy(stack_.end() - std::ptrdiff_t(values), stack_.end(), items);
            stack_.resize(stack_.size() - values);
            v.items_ = items;
        }
        return push(v);
    }

    // Key order, the later of equal keys kept: lookups can halve, and a key given twice
    // means what it meant before.
    static void sortMembers(JsonValue& object) {
        Member* members = reinterpret_cast<Member*>(const_cast<JsonValue*>(object.items_));
        const size_t n = object.size_;
        bool ordered = true;
        for (size_t i = 1; i < n && ordered; ++i) ordered = keyLess(members[i - 1], members[i]);
        if (ordered) return;
        if (n <= 32) {
            for (size_t i = 1; i < n; ++i) {
                Member m = members[i];
                size_t j = i;
                for (; j > 0 && keyLess(m, members[j - 1]); --j) members[j] = members[j - 1];
                members[j] = m;
            }
        } else {
            std::stable_sort(members, members + n, keyLess);
        }
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i + 1 < n && members[i].key.str() == members[i + 1].key.str()) continue;
            members[kept++] = members[i];
        }
        object.size_ = uint32_t(kept);
    }

    JsonDocument::Storage& storage_;
    std::vector<JsonValue> stack_;
};

static_assert(sizeof(Member) == 2 * sizeof(JsonValue), "members are read as pairs of values");

// ---- values ----------------------------------------------------------------------------------

size_t JsonValue::size() const {
    switch (type_) {
        case Type::Null:
            return 0;
        case Type::Array:
        case Type::Object:
            return size_;
        default:
            return 1;
    }
}

const JsonValue* JsonValue::find(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    const Member* members = reinterpret_cast<const Member*>(items_);
    const Member* end = members + size_;
    if (size_ <= 8) {
        // Most objects are this small: the length rules out nearly every key without a compare.
        for (const Member* m = members; m != end; ++m)
            if (m->key.size_ == key.size() &&
                std::memcmp(m->key.text_, key.data(), key.size()) == 0)
                return &m->value;
        return nullptr;
    }
    const Member* at = std::lower_bound(
        members, end, key, [](const Member& m, std::string_view k) { return m.key.str() < k; });
    return at != end && at->key.str() == key ? &at->value : nullptr;
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
    const JsonValue* v = find(key);
    return v ? *v : kNull;
}

const JsonValue& JsonValue::operator[](size_t index) const {
    return type_ == Type::Array && index < size_ ? items_[index] : kNull;
}

JsonValue::Iterator JsonValue::begin() const {
    if (type_ == Type::Array) return Iterator(items_, 1);
    if (type_ == Type::Object) return Iterator(items_, 2);
    return Iterator();
}

JsonValue::Iterator JsonValue::end() const {
    if (type_ == Type::Array) return Iterator(items_ + size_, 1);
    if (type_ == Type::Object) return Iterator(items_ + 2 * size_t(size_), 2);
    return Iterator();
}

double JsonValue::number() const {
    switch (type_) {
        case Type::Int:
            return double(int_);
        case Type::Uint:
            return double(uint_);
        default:
            return double_;
    }
}

void JsonValue::wrongType(const char* wanted) const {
    throw SceneError(std::string("expected ") + wanted + " in the file");
}

nlohmann::json JsonValue::toJson() const {
    // Without recursion: a value can be nested deeper than the stack allows.
    struct Open {
        const JsonValue* from;
        nlohmann::json* to;
    };
    auto scalar = [](const JsonValue& v) -> nlohmann::json {
        switch (v.type_) {
            case Type::Bool:
                return v.boolean_;
            case Type::Int:
                return v.int_;
            case Type::Uint:
                return v.uint_;
            case Type::Double:
                return v.double_;
            case Type::String:
                return std::string(v.str());
            case Type::Array:
                return nlohmann::json::array();
            case Type::Object:
                return nlohmann::json::object();
            default:
                return nullptr;
        }
    };
    nlohmann::json out = scalar(*this);
    std::vector<Open> open{{this, &out}};
    while (!open.empty()) {
        Open o = open.back();
        open.pop_back();
        if (o.from->is_array()) {
            for (const JsonValue& item : *o.from) o.to->push_back(scalar(item));
            for (size_t i = 0; i < o.from->size_; ++i)
                if (o.from->items_[i].is_array() || o.from->items_[i].is_object())
                    open.push_back({&o.from->items_[i], &(*o.to)[i]});
        } else if (o.from->is_object()) {
            for (auto it = o.from->begin(); it != o.from->end(); ++it) {
                nlohmann::json& slot = (*o.to)[std::string(it.key())];
                slot = scalar(*it);
                if (it->is_array() || it->is_object()) open.push_back({&*it, &slot});
            }
        }
    }
    return out;
}

// ---- documents -------------------------------------------------------------------------------

JsonDocument::JsonDocument() : storage_(std::make_unique<Storage>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

JsonDocument JsonDocument::parse(std::string_view text, const std::string& name) {
    // More than 4 GiB would not fit the values' sizes; no file of ours comes near.
    if (text.size() >= std::numeric_limits<uint32_t>::max())
        throw SceneError(name + ": the file is too large");
    JsonDocument doc;
    Storage& s = *doc.storage_;
    // Texts are unescaped in place in a copy of the file, ended by zero bytes: four, since the
    // parser's UTF-8 check takes a character's continuation bytes before it looks at them.
    constexpr size_t kEnd = 4;
    s.text.reset(new char[text.size() + kEnd]);
    std::memcpy(s.text.get(), text.data(), text.size());
    std::memset(s.text.get() + text.size(), 0, kEnd);
    const size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;  // a byte-order mark
    // The reader stops at a zero byte as at the end of the text; a zero byte is never JSON.
    const size_t zero = text.find('\0');

    constexpr unsigned kFlags =
        rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag |
        rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag |
        rapidjson::kParseCommentsFlag;
    JsonTreeBuilder builder(s);
    builder.mayHoldEscapes = text.find("\\u") != std::string_view::npos;
    rapidjson::InsituStringStream in(s.text.get() + start);
    rapidjson::Reader reader;
    rapidjson::ParseResult result = reader.Parse<kFlags>(in, builder);
    size_t errorAt = start + result.Offset();
    std::string message;
    if (result.IsError()) {
        message = result.Code() == rapidjson::kParseErrorTermination && !builder.error.empty()
                      ? builder.error
                      : syntaxMessage(result.Code());
        if (result.Code() == rapidjson::kParseErrorNumberTooBig) {
            // Quote the number, cut short: it can be thousands of digits.
            size_t end = text.find_first_not_of("0123456789+-.eE", errorAt);
            std::string_view number = text.substr(errorAt, std::min<size_t>(end - errorAt, 40));
            message += " '" + std::string(number) + (end - errorAt > 40 ? "...'" : "'");
        }
    }
    if (zero != std::string_view::npos && (!result.IsError() || errorAt >= zero)) {
        errorAt = zero;
        message = "syntax error: a zero byte in the text";
    }
    if (!message.empty())
        throw SceneError(name + ": " + lineAndColumn(text, errorAt) + ": " + message);
    doc.root_ = builder.takeRoot();
    return doc;
}

JsonDocument JsonDocument::parseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw SceneError(path + ": cannot read the file");
    // Read in one piece: scene files can be a megabyte or more.
    std::string text(size_t(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    if (!in.read(text.data(), std::streamsize(text.size())))
        throw SceneError(path + ": cannot read the file");
    return parse(text, path);
}

JsonDocument JsonDocument::fromJson(const nlohmann::json& value) {
    return parse(value.dump(), "<value>");
}

}  // namespace eng
