#pragma once
// The reader of scene, template, material and build-list files: JSON with // and /* */
// comments, read into a compact tree that cannot be changed. Every value is 16 bytes in blocks
// the document owns, and texts point into the document's own copy of the file, so a file of
// thousands of objects is read with a handful of allocations and freed as quickly.
//
// The tree answers to the same questions, by the same names, as the writer's `nlohmann::json`
// (is_object(), contains(), operator[], get<T>(), iteration with key() and value()), so a field
// reader reads like the matching writer. An object's members are in the order of their keys (as
// bytes), and of two members with the same key the later one counts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

// A fault in a scene or template file; the message names the file, object path and field.
class SceneError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class JsonValue {
  public:
    enum class Type : uint8_t { Null, Bool, Int, Uint, Double, String, Array, Object };

    // Elements of a list, or members of an object (key() and value()); nothing for other values.
    class Iterator {
      public:
        using value_type = JsonValue;
        using reference = const JsonValue&;
        using pointer = const JsonValue*;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        Iterator() = default;
        const JsonValue& operator*() const { return value(); }
        const JsonValue* operator->() const { return &value(); }
        const JsonValue& value() const { return stride_ == 2 ? at_[1] : at_[0]; }
        // The member's key; empty for a list's elements.
        std::string_view key() const { return stride_ == 2 ? at_[0].str() : std::string_view(); }
        Iterator& operator++() {
            at_ += stride_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& o) const { return at_ == o.at_; }
        bool operator!=(const Iterator& o) const { return at_ != o.at_; }

      private:
        friend class JsonValue;
        Iterator(const JsonValue* at, int stride) : at_(at), stride_(stride) {}
        const JsonValue* at_ = nullptr;
        int stride_ = 1;
    };
    using const_iterator = Iterator;

    JsonValue() = default;

    Type type() const { return type_; }
    bool is_null() const { return type_ == Type::Null; }
    bool is_boolean() const { return type_ == Type::Bool; }
    bool is_number() const {
        return type_ == Type::Int || type_ == Type::Uint || type_ == Type::Double;
    }
    // Whole numbers as written: "3" and "-3", not "3.0" or "3e0".
    bool is_number_integer() const { return type_ == Type::Int || type_ == Type::Uint; }
    // Whole numbers written without a minus sign.
    bool is_number_unsigned() const { return type_ == Type::Uint; }
    bool is_number_float() const { return type_ == Type::Double; }
    bool is_string() const { return type_ == Type::String; }
    bool is_array() const { return type_ == Type::Array; }
    bool is_object() const { return type_ == Type::Object; }

    // Elements of a list, members of an object; 0 for null and 1 for any other value.
    size_t size() const;
    bool empty() const { return size() == 0; }

    // A member by key, or null when there is none (also when this is not an object).
    const JsonValue& operator[](std::string_view key) const;
    const JsonValue& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    const JsonValue& operator[](const std::string& key) const {
        return (*this)[std::string_view(key)];
    }
    // An element of a list, or null past its end (also when this is not a list).
    const JsonValue& operator[](size_t index) const;
    const JsonValue& operator[](int index) const { return (*this)[size_t(index)]; }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    const JsonValue* find(std::string_view key) const;

    Iterator begin() const;
    Iterator end() const;
    Iterator cbegin() const { return begin(); }
    Iterator cend() const { return end(); }

    // The text of a string value (empty for any other value).
    std::string_view str() const {
        return type_ == Type::String ? std::string_view(text_, size_) : std::string_view();
    }

    // The value as T: bool, a number type or a text type. Numbers convert between each other;
    // asking for a type the value does not hold throws SceneError.
    template <class T>
    T get() const;

    // The same value in the writer's tree (for dumps and messages).
    nlohmann::json toJson() const;

  private:
    friend class JsonTreeBuilder;
    [[noreturn]] void wrongType(const char* wanted) const;
    double number() const;

    Type type_ = Type::Null;
    // Text length, list elements or object members.
    uint32_t size_ = 0;
    union {
        bool boolean_;
        int64_t int_;
        uint64_t uint_;
        double double_;
        const char* text_;
        // A list's elements; an object's members as key, value, key, value, ... in key order.
        const JsonValue* items_ = nullptr;
    };
};

static_assert(sizeof(JsonValue) == 16, "values are kept small: a scene holds many thousands");

template <class T>
T JsonValue::get() const {
    if constexpr (std::is_same_v<T, bool>) {
        if (type_ != Type::Bool) wrongType("true or false");
        return boolean_;
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (!is_number()) wrongType("a number");
        if constexpr (std::is_integral_v<T>) {
            if (type_ == Type::Int) return static_cast<T>(int_);
            if (type_ == Type::Uint) return static_cast<T>(uint_);
        }
        return static_cast<T>(number());
    } else if constexpr (std::is_same_v<T, std::string_view>) {
        if (type_ != Type::String) wrongType("text");
        return str();
    } else {
        static_assert(std::is_same_v<T, std::string>, "get<T>: bool, a number type or text");
        if (type_ != Type::String) wrongType("text");
        return std::string(str());
    }
}

// A parsed file: the tree and the storage behind it. Moving it keeps every value in place.
class JsonDocument {
  public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // Parses JSON text with comments. A fault throws SceneError "NAME: line L, column C: what".
    static JsonDocument parse(std::string_view text, const std::string& name);
    // Reads and parses a file; a file that cannot be read throws SceneError as well.
    static JsonDocument parseFile(const std::string& path);
    // The same tree as a writer's value holds (tests and tools build files that way).
    static JsonDocument fromJson(const nlohmann::json& value);

    const JsonValue& root() const { return root_; }
    operator const JsonValue&() const { return root_; }
    const JsonValue& operator[](std::string_view key) const { return root_[key]; }

  private:
    friend class JsonTreeBuilder;
    struct Storage;
    // Parses a file's bytes in the buffer that holds them, followed by zero bytes; `original` is
    // the text as it was, for messages (null: the file `name` is read again to place a fault).
    static JsonDocument parseInPlace(std::unique_ptr<char[]> text, size_t size,
                                     const std::string& name, const std::string_view* original);
    std::unique_ptr<Storage> storage_;
    JsonValue root_;
};

}  // namespace eng
