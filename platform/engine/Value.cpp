/*
 * Converts a tagged value between its types, and reads and writes trees of such values as XML
 * property lists. Reading feeds the text to expat, whose callbacks build the tree on a stack of
 * open containers; a container that closes moves into its parent, and the outermost becomes the
 * root. Writing walks the tree recursively and escapes the text. A file that cannot be read or
 * parsed gives an empty container, so callers cannot tell it from an empty list.
 */
#include "platform/engine/Value.h"

#include <expat.h>

#include <cstdlib>
#include <sstream>

#include "platform/FileUtils.h"

namespace plat {

Value::Value(ValueVector v) : type_(Type::VECTOR), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(std::move(v))) {}
Value::~Value() = default;

// The containers sit behind unique_ptr and must be cloned by hand. Nested values are cloned
// through this same constructor, so the copy shares no container with o.
Value::Value(const Value& o) : type_(o.type_), b_(o.b_), i_(o.i_), d_(o.d_), s_(o.s_) {
  if (o.vector_) vector_ = std::make_unique<ValueVector>(*o.vector_);
  if (o.map_) map_ = std::make_unique<ValueMap>(*o.map_);
}

Value& Value::operator=(const Value& o) {
  if (this != &o) {
    // The copy is made before anything here is replaced, so o may be an element inside this
    // value's own vector or map.
    Value copy(o);
    *this = std::move(copy);
  }
  return *this;
}

bool Value::asBool() const {
  switch (type_) {
    case Type::BOOLEAN: return b_;
    case Type::INTEGER: return i_ != 0;
    case Type::DOUBLE: return d_ != 0;
    // Just these three strings are false; "no" and "0.0" count as true.
    case Type::STRING: return !(s_ == "0" || s_ == "false" || s_.empty());
    default: return false;
  }
}

int Value::asInt() const {
  switch (type_) {
    case Type::BOOLEAN: return b_ ? 1 : 0;
    case Type::INTEGER: return i_;
    // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    case Type::DOUBLE: return static_cast<int>(d_);
    // Reads the leading number and ignores the rest: "12px" gives 12, and text that starts with no
    // number gives 0.
    case Type::STRING: return std::atoi(s_.c_str());
    default: return 0;
  }
}

double Value::asDouble() const {
  switch (type_) {
    case Type::BOOLEAN: return b_ ? 1 : 0;
    case Type::INTEGER: return i_;
    case Type::DOUBLE: return d_;
    case Type::STRING: return std::atof(s_.c_str());
    default: return 0;
  }
}

std::string Value::asString() const {
  switch (type_) {
    case Type::BOOLEAN: return b_ ? "true" : "false";
    case Type::INTEGER: return std::to_string(i_);
    case Type::DOUBLE: {
      std::ostringstream ss;
      // The default stream format drops a zero fraction, so 2.0 becomes "2". In a file the type
      // still survives, because print wraps it in a real element.
      ss << d_;
      return ss.str();
    }
    case Type::STRING: return s_;
    default: return std::string();
  }
}

const ValueVector& Value::asValueVector() const {
  // One shared empty vector lives as long as the program, so the returned reference stays valid
  // when the value holds no vector.
  static const ValueVector empty;
  return vector_ ? *vector_ : empty;
}
const ValueMap& Value::asValueMap() const {
  static const ValueMap empty;
  return map_ ? *map_ : empty;
}
ValueVector& Value::asValueVector() {
  // The non-const form turns a value of another type into an empty vector and drops what it held,
  // so use a const Value for a mere look.
  if (!vector_) *this = Value(ValueVector());
  return *vector_;
}
ValueMap& Value::asValueMap() {
  if (!map_) *this = Value(ValueMap());
  return *map_;
}

bool Value::operator==(const Value& o) const {
  // Types are not converted to compare: INTEGER 1 and DOUBLE 1.0 are unequal.
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::NONE: return true;
    case Type::BOOLEAN: return b_ == o.b_;
    case Type::INTEGER: return i_ == o.i_;
    case Type::DOUBLE: return d_ == o.d_;
    case Type::STRING: return s_ == o.s_;
    case Type::VECTOR: return *vector_ == *o.vector_;
    case Type::MAP: return *map_ == *o.map_;
  }
  return false;
}

// --- property-list files

namespace {

// The state the expat callbacks share through the user data pointer. The stack holds the
// containers still open, innermost last, and text gathers the characters since the last tag.
struct Reader {
  struct Frame {
    Value value;
    bool isMap;
    std::string pendingKey;
  };
  std::vector<Frame> stack;
  std::string text;
  std::string element;
  Value root;
  bool haveRoot = false;
  bool bad = false;

  // Gives a finished value to the innermost open container, or makes it the root when none is
  // open. Later roots are ignored, and a key repeated in a dict keeps its last value.
  void put(Value v) {
    if (stack.empty()) {
      if (!haveRoot) {
        root = std::move(v);
        haveRoot = true;
      }
      return;
    }
    Frame& top = stack.back();
    if (top.isMap) {
      top.value.asValueMap()[top.pendingKey] = std::move(v);
      top.pendingKey.clear();
    } else {
      top.value.asValueVector().push_back(std::move(v));
    }
  }

  static void XMLCALL start(void* data, const XML_Char* name, const XML_Char**) {
    auto* r = static_cast<Reader*>(data);
    std::string n = name;
    // Drops the line breaks and indent between elements, which would otherwise end up in front of
    // the next string or key.
    r->text.clear();
    if (n == "dict") r->stack.push_back(Frame{Value(ValueMap()), true, ""});
    if (n == "array") r->stack.push_back(Frame{Value(ValueVector()), false, ""});
  }

  static void XMLCALL end(void* data, const XML_Char* name) {
    auto* r = static_cast<Reader*>(data);
    std::string n = name;
    if (n == "dict" || n == "array") {
      if (r->stack.empty()) {
        r->bad = true;
        return;
      }
      // Popped before put runs, so that put finds the parent on top of the stack and not this
      // container itself.
      Value v = std::move(r->stack.back().value);
      r->stack.pop_back();
      r->put(std::move(v));
    } else if (n == "key") {
      if (r->stack.empty() || !r->stack.back().isMap) r->bad = true;
      else r->stack.back().pendingKey = r->text;
    } else if (n == "string") {
      r->put(Value(r->text));
    } else if (n == "integer") {
      r->put(Value(std::atoi(r->text.c_str())));
    } else if (n == "real") {
      r->put(Value(std::atof(r->text.c_str())));
    } else if (n == "true") {
      r->put(Value(true));
    } else if (n == "false") {
      r->put(Value(false));
    }
    r->text.clear();
  }

  static void XMLCALL chars(void* data, const XML_Char* s, int len) {
    // One run of text can arrive in several pieces, so it is appended. The piece has no
    // terminating zero; len gives its end.
    static_cast<Reader*>(data)->text.append(s, static_cast<size_t>(len));
  }
};

Value parseAny(const std::string& xml) {
  Reader reader;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(parser, Reader::start, Reader::end);
  XML_SetCharacterDataHandler(parser, Reader::chars);
  // XML_TRUE marks the final piece, so an element left open at the end of the text is an error.
  bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  // A tree built before an error is thrown away whole; the caller gets a NONE value instead.
  if (!ok || reader.bad || !reader.haveRoot) return Value();
  return reader.root;
}

// Goes through the input once, so the ampersands it adds are not escaped again, and multi-byte
// UTF-8 passes unchanged. Quotes can stay, as the text goes between tags and not into attributes.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

void print(const Value& v, int depth, std::string& out) {
  std::string pad(static_cast<size_t>(depth) * 4, ' ');
  switch (v.getType()) {
    case Value::Type::MAP:
      out += pad + "<dict>\n";
      for (const auto& kv : v.asValueMap()) {
        out += pad + "    <key>" + escape(kv.first) + "</key>\n";
        print(kv.second, depth + 1, out);
      }
      out += pad + "</dict>\n";
      break;
    case Value::Type::VECTOR:
      out += pad + "<array>\n";
      for (const auto& item : v.asValueVector()) print(item, depth + 1, out);
      out += pad + "</array>\n";
      break;
    case Value::Type::BOOLEAN: out += pad + (v.asBool() ? "<true/>\n" : "<false/>\n"); break;
    case Value::Type::INTEGER: out += pad + "<integer>" + v.asString() + "</integer>\n"; break;
    case Value::Type::DOUBLE: out += pad + "<real>" + v.asString() + "</real>\n"; break;
    // The padding stays outside the element, because the reader keeps whitespace inside a string.
    case Value::Type::STRING: out += pad + "<string>" + escape(v.asString()) + "</string>\n"; break;
    case Value::Type::NONE: break;
  }
}

std::string printAny(const Value& v) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  print(v, 0, out);
  out += "</plist>\n";
  return out;
}

}  // namespace

ValueMap parseValueMap(const std::string& xml) {
  Value v = parseAny(xml);
  // A root of another type, such as an array, gives an empty map, just as a parse error does.
  return v.getType() == Value::Type::MAP ? v.asValueMap() : ValueMap();
}

std::string printValueMap(const ValueMap& map) { return printAny(Value(map)); }

ValueMap readValueMapFile(const std::string& path) {
  std::string xml;
  if (!FileUtils::getInstance()->readFile(path, &xml)) return ValueMap();
  return parseValueMap(xml);
}

ValueVector readValueVectorFile(const std::string& path) {
  std::string xml;
  if (!FileUtils::getInstance()->readFile(path, &xml)) return ValueVector();
  Value v = parseAny(xml);
  // Needs an array at the root; a dict gives an empty vector.
  return v.getType() == Value::Type::VECTOR ? v.asValueVector() : ValueVector();
}

bool writeValueMapFile(const ValueMap& map, const std::string& path) {
  return FileUtils::getInstance()->writeFileAtomically(path, printAny(Value(map)), 0600);
}

bool writeValueVectorFile(const ValueVector& vector, const std::string& path) {
  return FileUtils::getInstance()->writeFileAtomically(path, printAny(Value(vector)), 0600);
}

}  // namespace plat
