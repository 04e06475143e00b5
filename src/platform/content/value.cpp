// Content values (value.h) over the JSON library's documents.
#include <cmath>

#include "platform/content/json.h"
#include "platform/core/format.h"

namespace kestrin {

namespace {

// Lets a default view, which has no node, answer like a JSON null instead of being dereferenced.
// The one static null is shared by all such views.
const Json& Node(const Json* node) {
  static const Json null_value;
  return node ? *node : null_value;
}

}  // namespace

const Json& JsonOf(ValueView v) { return Node(v.node()); }

Json DumpFloat(float f) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(f)) return nullptr;
  // Shortest form that reads back as the same float, as the log prints it.
  return Json::parse(FormatFloat(f));
}

bool ValueView::is_null() const { return Node(node_).is_null(); }
bool ValueView::is_boolean() const { return Node(node_).is_boolean(); }
bool ValueView::is_number() const { return Node(node_).is_number(); }
bool ValueView::is_number_integer() const { return Node(node_).is_number_integer(); }
bool ValueView::is_string() const { return Node(node_).is_string(); }
bool ValueView::is_array() const { return Node(node_).is_array(); }
bool ValueView::is_object() const { return Node(node_).is_object(); }

std::size_t ValueView::size() const {
  const Json& j = Node(node_);
  // The library counts a plain number or string as size 1; here only lists and objects have a
  // size.
  return j.is_array() || j.is_object() ? j.size() : 0;
}

// at() throws when the value is not a list or `i` is past its end.
ValueView ValueView::operator[](std::size_t i) const { return ValueView(Node(node_).at(i)); }

std::vector<std::pair<std::string, ValueView>> ValueView::members() const {
  std::vector<std::pair<std::string, ValueView>> out;
  const Json& j = Node(node_);
  if (!j.is_object()) return out;
  // Keys are copied, but the values are views into the document and must not outlive it.
  for (const auto& [key, value] : j.items()) out.emplace_back(key, ValueView(value));
  return out;
}

bool ValueView::get_bool() const { return Node(node_).get<bool>(); }
long long ValueView::get_integer() const { return Node(node_).get<long long>(); }
float ValueView::get_float() const { return Node(node_).get<float>(); }
double ValueView::get_double() const { return Node(node_).get<double>(); }
std::string ValueView::get_string() const { return Node(node_).get<std::string>(); }

template <class A>
A ValueView::as() const {
  try {
    return Node(node_).get<A>();
  } catch (const Json::exception& e) {
    // Translated so that callers can catch the failure without including the JSON library.
    throw ValueError(e.what());
  }
}
// The body of as() is visible only here, so another type needs a line here and its extern twin in
// the header.
template int ValueView::as<int>() const;
template float ValueView::as<float>() const;
template bool ValueView::as<bool>() const;
template std::string ValueView::as<std::string>() const;

std::string ValueView::text() const { return Node(node_).dump(); }

std::shared_ptr<const Json> StoredValue::Copy(ValueView v) {
  // A deep copy, so the result no longer depends on the document `v` points into.
  return std::make_shared<const Json>(Node(v.node()));
}

void ValueWriter::null() { *node_ = nullptr; }
void ValueWriter::boolean(bool b) { *node_ = b; }
void ValueWriter::integer(long long n) { *node_ = n; }
void ValueWriter::number(float f) { *node_ = DumpFloat(f); }
void ValueWriter::string(const std::string& s) { *node_ = s; }
void ValueWriter::list() { *node_ = Json::array(); }
void ValueWriter::object() { *node_ = Json::object(); }
void ValueWriter::copy(ValueView v) { *node_ = Node(v.node()); }

// push_back turns a null into a list but throws on other non-lists. The returned writer points
// into the list's storage, which the next append may move.
ValueWriter ValueWriter::append() {
  node_->push_back(Json());
  return ValueWriter(node_->back());
}

// Creates the member as null when absent; an existing key gives a writer to its present value.
ValueWriter ValueWriter::member(const std::string& key) { return ValueWriter((*node_)[key]); }

}  // namespace kestrin
