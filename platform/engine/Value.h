// A loosely typed value as the engine's dictionary files hold them: null, a
// bool, an integer, a real, text, a list or a map of values. Reading one as
// another type converts where that makes sense ("12" as an integer is 12).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
 public:
  enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, VECTOR, MAP };

  Value() = default;
  Value(bool v) : type_(Type::BOOLEAN), b_(v) {}
  Value(int v) : type_(Type::INTEGER), i_(v) {}
  Value(double v) : type_(Type::DOUBLE), d_(v) {}
  Value(float v) : type_(Type::DOUBLE), d_(v) {}
  Value(const char* v) : type_(Type::STRING), s_(v ? v : "") {}
  Value(std::string v) : type_(Type::STRING), s_(std::move(v)) {}
  Value(ValueVector v);
  Value(ValueMap v);
  Value(const Value& o);
  Value& operator=(const Value& o);
  Value(Value&&) noexcept = default;
  Value& operator=(Value&&) noexcept = default;
  ~Value();

  Type getType() const { return type_; }
  bool isNull() const { return type_ == Type::NONE; }
  bool asBool() const;
  int asInt() const;
  double asDouble() const;
  float asFloat() const { return static_cast<float>(asDouble()); }
  std::string asString() const;
  // Empty for a value of another type.
  const ValueVector& asValueVector() const;
  const ValueMap& asValueMap() const;
  ValueVector& asValueVector();
  ValueMap& asValueMap();
  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }

 private:
  Type type_ = Type::NONE;
  bool b_ = false;
  int i_ = 0;
  double d_ = 0;
  std::string s_;
  std::unique_ptr<ValueVector> vector_;
  std::unique_ptr<ValueMap> map_;
};

// Dictionary files (the property-list XML the engine reads and writes).
// Reading a missing or malformed file gives an empty map.
ValueMap readValueMapFile(const std::string& path);
ValueVector readValueVectorFile(const std::string& path);
ValueMap parseValueMap(const std::string& xml);
std::string printValueMap(const ValueMap& map);
// Written whole through a temporary file; false when it cannot be.
bool writeValueMapFile(const ValueMap& map, const std::string& path);
bool writeValueVectorFile(const ValueVector& vector, const std::string& path);

}  // namespace plat
