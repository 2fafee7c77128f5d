#include "engine/scene/json_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

// The parser's 16-byte scans of white space and of texts, where the processor has them. They
// read whole aligned blocks, so the copy of a file it reads ends in a block of zero bytes.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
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
// Keys nearly always differ in their first byte: that decides without a call.
inline bool keyLess(const Member& a, const Member& b) {
    const std::string_view x = a.key.str(), y = b.key.str();
    if (!x.empty() && !y.empty() && x[0] != y[0])
        return static_cast<unsigned char>(x[0]) < static_cast<unsigned char>(y[0]);
    return x < y;
}

// Whether every byte is below 0x80; such a text needs no check of its UTF-8.
bool allAscii(const char* s, size_t n) {
    uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        high |= w;
    }
    for (; i < n; ++i) high |= static_cast<unsigned char>(s[i]);
    return (high & 0x8080808080808080ull) == 0;
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A decimal number with at most 15 significant digits and a power of ten within 10^±22 is the
// quotient or product of two doubles that hold their values exactly, so one rounded operation
// gives the correctly rounded value, the same one strtod gives. False for the others.
bool exactDecimal(std::string_view text, double& out) {
    size_t i = 0;
    const bool minus = text[0] == '-';
    if (minus) ++i;
    uint64_t digits = 0;
    int significant = 0, exponent = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = digits * 10 + unsigned(text[i] - '0');
        if (digits) ++significant;
    }
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            digits = digits * 10 + unsigned(text[i] - '0');
            if (digits) ++significant;
            --exponent;
        }
    if (significant > 15) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
        int e = 0;
        for (; i < text.size(); ++i) {
            e = e * 10 + (text[i] - '0');
            if (e > 1000) return false;
        }
        exponent += negative ? -e : e;
    }
    if (exponent < -22 || exponent > 22) return false;
    double d = double(digits);
    d = exponent < 0 ? d / kExactPowers[-exponent] : d * kExactPowers[exponent];
    out = minus ? -d : d;
    return true;
}

}  // namespace

// Blocks of values; texts stay in the document's copy of the file.
struct JsonDocument::Storage {
    struct FreeBlock {
        void operator()(JsonValue* p) const { ::operator delete(p); }
    };
    using Block = std::unique_ptr<JsonValue, FreeBlock>;

    std::unique_ptr<char[]> text;
    std::vector<Block> blocks;
    size_t used = 0, capacity = 0;
    size_t firstBlock = 1024;  // values; set from the size of the text

    void dropValues() {
        blocks.clear();
        used = capacity = 0;
    }

    // Room for n values, left unset: every one is written before it is read.
    JsonValue* allocate(size_t n) {
        if (capacity - used < n) {
            size_t size = std::max<size_t>(
                n, capacity ? std::min<size_t>(capacity * 2, size_t(1) << 16) : firstBlock);
            blocks.emplace_back(static_cast<JsonValue*>(::operator new(size * sizeof(JsonValue))));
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
    explicit JsonTreeBuilder(JsonDocument::Storage& storage) : storage_(storage) { grow(256); }
    std::string error;           // why the builder stopped the reader
    bool mayHoldEscapes = true;  // false when the text has no "\\u" at all

    JsonValue takeRoot() { return top_ ? stack_[top_ - 1] : JsonValue(); }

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
        // The parser has checked the syntax: digits, then perhaps a fraction and an exponent.
        bool whole = true;
        for (char c : text)
            if (c == '.' || c == 'e' || c == 'E') {
                whole = false;
                break;
            }
        if (whole) {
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
        double d = 0;
        if (exactDecimal(text, d)) return Double(d);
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
        d = std::strtod(z, nullptr);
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
        sortMembers(stack_[top_ - 1]);
        return true;
    }

  private:
    bool push(const JsonValue& v) {
        if (top_ == capacity_) grow(2 * capacity_);
        stack_[top_++] = v;
        return true;
    }
    void grow(size_t capacity) {
        std::unique_ptr<JsonValue[]> bigger(new JsonValue[capacity]);
        if (top_)
            std::memcpy(static_cast<void*>(bigger.get()), stack_.get(), top_ * sizeof(JsonValue));
        stack_ = std::move(bigger);
        capacity_ = capacity;
    }

    bool close(JsonValue::Type type, uint32_t count, size_t values) {
        JsonValue v;
        v.type_ = type;
        v.size_ = count;
        if (values) {
            JsonValue* items = storage_.allocate(values);
            top_ -= values;
            std::memcpy(static_cast<void*>(items), stack_.get() + top_, values * sizeof(JsonValue));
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
    std::unique_ptr<JsonValue[]> stack_;
    size_t top_ = 0, capacity_ = 0;
};

static_assert(sizeof(Member) == 2 * sizeof(JsonValue), "members are read as pairs of values");

namespace {

// Reads the plain form nearly every file of ours has: ASCII text, texts without escapes, numbers
// of at most 32 characters with exponents within a double's range, comments. It gives the tree
// builder the same events, in the same order, as the parser, for a fraction of the work; on
// anything else (a fault, or a form it leaves to the parser) it stops, and the parser reads the
// file again from the start and names the fault. The text ends in a zero byte and holds no other.
class PlainReader {
  public:
    PlainReader(const char* text, JsonTreeBuilder& builder) : p_(text), builder_(builder) {}

    bool read() {
        struct Open {
            bool object;
            uint32_t count;
        };
        std::vector<Open> open;
        open.reserve(64);
        if (!space()) return false;
        for (;;) {
            // A value is due.
            if (*p_ == '{') {
                ++p_;
                builder_.StartObject();
                if (!space()) return false;
                if (*p_ == '}') {
                    ++p_;
                    if (!builder_.EndObject(0)) return false;
                } else {
                    open.push_back({true, 0});
                    if (!key()) return false;
                    continue;
                }
            } else if (*p_ == '[') {
                ++p_;
                builder_.StartArray();
                if (!space()) return false;
                if (*p_ == ']') {
                    ++p_;
                    if (!builder_.EndArray(0)) return false;
                } else {
                    open.push_back({false, 0});
                    continue;
                }
            } else if (!scalar()) {
                return false;
            }
            // After a value: a separator, the end of what holds it, or the end of the text.
            for (;;) {
                if (!space()) return false;
                if (open.empty()) return *p_ == '\0';
                Open& top = open.back();
                if (top.count == std::numeric_limits<uint32_t>::max()) return false;
                ++top.count;
                if (*p_ == ',') {
                    ++p_;
                    if (!space()) return false;
                    if (top.object && !key()) return false;
                    break;
                }
                if (*p_ != (top.object ? '}' : ']')) return false;
                ++p_;
                const uint32_t n = top.count;
                const bool object = top.object;
                open.pop_back();
                if (!(object ? builder_.EndObject(n) : builder_.EndArray(n))) return false;
            }
        }
    }

  private:
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // White space and comments.
    bool space() {
        for (;;) {
            while (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t') ++p_;
            if (*p_ != '/') return true;
            if (p_[1] == '/') {
                p_ += 2;
                while (*p_ != '\0' && *p_ != '\n') ++p_;
                if (*p_ == '\n') ++p_;
            } else if (p_[1] == '*') {
                p_ += 2;
                for (;; ++p_) {
                    if (*p_ == '\0') return false;
                    if (*p_ == '*' && p_[1] == '/') break;
                }
                p_ += 2;
            } else {
                return false;
            }
        }
    }

    // A text without escapes; `p_` is at its opening quote.
    bool text(const char*& start, rapidjson::SizeType& size) {
        start = ++p_;
        for (;; ++p_) {
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') break;
            if (c == '\\' || c < 0x20 || c >= 0x80) return false;
        }
        size = rapidjson::SizeType(p_ - start);
        ++p_;
        return true;
    }

    // A member's key and its colon, then the space before the value.
    bool key() {
        if (*p_ != '"') return false;
        const char* start;
        rapidjson::SizeType size;
        if (!text(start, size) || !builder_.Key(start, size, false)) return false;
        if (!space() || *p_ != ':') return false;
        ++p_;
        return space();
    }

    bool literal(const char* word, size_t n) {
        if (std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    bool scalar() {
        switch (*p_) {
            case '"': {
                const char* start;
                rapidjson::SizeType size;
                return text(start, size) && builder_.String(start, size, false);
            }
            case 't':
                return literal("true", 4) && builder_.Bool(true);
            case 'f':
                return literal("false", 5) && builder_.Bool(false);
            case 'n':
                return literal("null", 4) && builder_.Null();
            default:
                return number();
        }
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, converted by the builder as the parser's
    // text of it would be.
    bool number() {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (digit(*p_)) ++p_;
        } else {
            return false;
        }
        if (*p_ == '.') {
            ++p_;
            if (!digit(*p_)) return false;
            while (digit(*p_)) ++p_;
        }
        if (*p_ == 'e' || *p_ == 'E') {
            ++p_;
            const bool minus = *p_ == '-';
            if (*p_ == '+' || *p_ == '-') ++p_;
            if (!digit(*p_)) return false;
            int exponent = 0, digits = 0;
            for (; digit(*p_); ++p_, ++digits)
                if (digits < 4) exponent = exponent * 10 + (*p_ - '0');  // more is refused below
            // The parser refuses exponents past a double's range, whatever the digits.
            if (digits > 3 || (!minus && exponent > 300)) return false;
        }
        const size_t n = size_t(p_ - start);
        return n <= 32 && builder_.RawNumber(start, rapidjson::SizeType(n), false);
    }

    const char* p_;
    JsonTreeBuilder& builder_;
};

}  // namespace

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
                (key.empty() || (m->key.text_[0] == key[0] &&
                                 std::memcmp(m->key.text_, key.data(), key.size()) == 0)))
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

namespace {
// The copy of a file ends in this many zero bytes: the parser's UTF-8 check takes a
// character's continuation bytes before it looks at them, and its 16-byte scans read the
// aligned block that holds the end.
constexpr size_t kTextEnd = 16;

std::unique_ptr<char[]> newText(size_t size) {
    std::unique_ptr<char[]> text(new char[size + kTextEnd]);
    std::memset(text.get() + size, 0, kTextEnd);
    return text;
}

void checkSize(size_t size, const std::string& name) {
    // More than 4 GiB would not fit the values' sizes; no file of ours comes near.
    if (size >= std::numeric_limits<uint32_t>::max())
        throw SceneError(name + ": the file is too large");
}

template <unsigned Flags>
rapidjson::ParseResult parseWith(char* text, JsonTreeBuilder& builder) {
    rapidjson::InsituStringStream in(text);
    rapidjson::Reader reader;
    return reader.Parse<Flags>(in, builder);
}

bool readWhole(const std::string& path, std::unique_ptr<char[]>& text, size_t& size) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    size = size_t(std::max<std::streamoff>(0, in.tellg()));
    checkSize(size, path);
    text = newText(size);
    in.seekg(0);
    return bool(in.read(text.get(), std::streamsize(size)));
}
}  // namespace

JsonDocument JsonDocument::parse(std::string_view text, const std::string& name) {
    checkSize(text.size(), name);
    std::unique_ptr<char[]> copy = newText(text.size());
    std::memcpy(copy.get(), text.data(), text.size());
    return parseInPlace(std::move(copy), text.size(), name, &text);
}

JsonDocument JsonDocument::parseFile(const std::string& path) {
    std::unique_ptr<char[]> text;
    size_t size = 0;
    if (!readWhole(path, text, size)) throw SceneError(path + ": cannot read the file");
    return parseInPlace(std::move(text), size, path, nullptr);
}

JsonDocument JsonDocument::parseInPlace(std::unique_ptr<char[]> buffer, size_t size,
                                        const std::string& name, const std::string_view* original) {
    JsonDocument doc;
    Storage& s = *doc.storage_;
    s.text = std::move(buffer);
    // About one value for every six bytes of a scene file.
    s.firstBlock = std::clamp<size_t>(size / 6, 64, size_t(1) << 16);
    const std::string_view text(s.text.get(), size);
    const size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;  // a byte-order mark
    // The reader stops at a zero byte as at the end of the text; a zero byte is never JSON.
    const size_t zero = text.find('\0');
    // A text of ASCII bytes alone has no UTF-8 to check: it is read without the check, and with
    // the parser's faster scans, which only run without it.
    const bool ascii = allAscii(text.data(), text.size());

    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                                rapidjson::kParseNumbersAsStringsFlag |
                                rapidjson::kParseCommentsFlag;
    if (ascii && zero == std::string_view::npos) {
        JsonTreeBuilder plain(s);
        plain.mayHoldEscapes = false;  // the plain form has no escapes
        if (PlainReader(s.text.get() + start, plain).read()) {
            doc.root_ = plain.takeRoot();
            return doc;
        }
        s.dropValues();  // the parser starts again
    }
    JsonTreeBuilder builder(s);
    builder.mayHoldEscapes = text.find("\\u") != std::string_view::npos;
    const rapidjson::ParseResult result =
        ascii ? parseWith<kFlags>(s.text.get() + start, builder)
              : parseWith<kFlags | rapidjson::kParseValidateEncodingFlag>(s.text.get() + start,
                                                                          builder);
    if (!result.IsError() && zero == std::string_view::npos) {
        doc.root_ = builder.takeRoot();
        return doc;
    }

    // The text was changed where it was read (texts unescaped and ended); the message counts
    // lines in the text as it was.
    std::string reread;
    std::string_view was;
    if (original) {
        was = *original;
    } else {
        std::unique_ptr<char[]> again;
        size_t againSize = 0;
        if (readWhole(name, again, againSize) && againSize == size)
            reread.assign(again.get(), size);
        was = reread;
    }
    size_t errorAt = start + result.Offset();
    std::string message;
    if (result.IsError()) {
        message = result.Code() == rapidjson::kParseErrorTermination && !builder.error.empty()
                      ? builder.error
                      : syntaxMessage(result.Code());
        if (result.Code() == rapidjson::kParseErrorNumberTooBig) {
            // Quote the number, cut short: it can be thousands of digits.
            const std::string_view at = was.size() == size ? was : text;
            size_t end = at.find_first_not_of("0123456789+-.eE", errorAt);
            std::string_view number = at.substr(errorAt, std::min<size_t>(end - errorAt, 40));
            message += " '" + std::string(number) + (end - errorAt > 40 ? "...'" : "'");
        }
    }
    if (zero != std::string_view::npos && (!result.IsError() || errorAt >= zero)) {
        errorAt = zero;
        message = "syntax error: a zero byte in the text";
    }
    // Without the file as it was (it changed since), the place is given as a byte offset.
    const std::string place =
        was.size() == size ? lineAndColumn(was, errorAt) : "byte " + std::to_string(errorAt);
    throw SceneError(name + ": " + place + ": " + message);
}

JsonDocument JsonDocument::fromJson(const nlohmann::json& value) {
    return parse(value.dump(), "<value>");
}

}  // namespace eng
