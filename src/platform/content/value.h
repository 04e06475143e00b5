#pragma once
// Content values as the field codecs see them: a read-only view of one value
// of a content file, an owned copy of one, and a writer of one value of the
// --dump. The values are JSON, but the JSON library stays inside content/'s
// own sources (platform/content/json.h, included by .cpp files only): this
// header only forward-declares its document type, so that the many headers
// declaring bindings compile without it.
#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrin {

// Complete only where platform/content/json.h is included.
using Json = nlohmann::ordered_json;

// Thrown by ValueView::as when a value cannot be read as the type asked for.
struct ValueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One value of a content file, read only. A default view is null. The view
// points into its document: it is valid while that document lives.
class ValueView {
 public:
  ValueView() = default;
  ValueView(const Json& node) : node_(&node) {}  // NOLINT(google-explicit-constructor)

  bool is_null() const;
  bool is_boolean() const;
  bool is_number() const;          // any number
  bool is_number_integer() const;  // a whole number
  bool is_string() const;
  bool is_array() const;
  bool is_object() const;
  // The items of a list or the members of an object; 0 for anything else.
  std::size_t size() const;
  ValueView operator[](std::size_t i) const;  // an item of a list
  // The members of an object, in the order of the file.
  std::vector<std::pair<std::string, ValueView>> members() const;

  // The value as it is (call only after the matching is_ test).
  bool get_bool() const;
  long long get_integer() const;
  float get_float() const;
  double get_double() const;
  std::string get_string() const;
  // The value converted as an operation's argument takes it (a number to
  // int or float, a string, true or false); ValueError when it cannot be.
  template <class A>
  A as() const;

  // The value as JSON text, for messages.
  std::string text() const;

  const Json* node() const { return node_; }

 private:
  const Json* node_ = nullptr;
};

extern template int ValueView::as<int>() const;
extern template float ValueView::as<float>() const;
extern template bool ValueView::as<bool>() const;
extern template std::string ValueView::as<std::string>() const;

// An owned copy of a content value; copies share it. A default one is null.
class StoredValue : public ValueView {
 public:
  StoredValue() = default;
  explicit StoredValue(ValueView v) : StoredValue(Copy(v)) {}

 private:
  explicit StoredValue(std::shared_ptr<const Json> owned) : ValueView(*owned), owned_(std::move(owned)) {}
  static std::shared_ptr<const Json> Copy(ValueView v);
  std::shared_ptr<const Json> owned_;
};

// Writes one value of the --dump in place. Each call replaces what the value
// held, except append and member, which add to a list or an object (making
// it one): fill the writer they return before adding the next.
class ValueWriter {
 public:
  explicit ValueWriter(Json& node) : node_(&node) {}

  void null();
  void boolean(bool b);
  void integer(long long n);
  // A float as the dump shows one: the shortest text that reads back as
  // the same float; null when it is not finite.
  void number(float f);
  void string(const std::string& s);
  void list();    // an empty list
  void object();  // an empty object
  void copy(ValueView v);
  ValueWriter append();
  ValueWriter member(const std::string& key);

 private:
  Json* node_;
};

}  // namespace kestrin
