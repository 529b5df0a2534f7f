// Stand-in for the Java side that the core reaches through JNI. There is no
// virtual machine here: static Java methods are answers registered by class
// path, method name and signature (by a test or the headless host), and a
// missing method is a failed lookup, so callers take their fallback.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace plat {
namespace jni {

struct Object {
  virtual ~Object() = default;
};
struct String : Object {
  explicit String(std::string text) : utf(std::move(text)) {}
  std::string utf;
};
using StringMap = std::map<std::string, std::string>;
// An org/json/JSONObject as the core sees it: every value already as text.
struct JsonObject : Object {
  explicit JsonObject(StringMap map) : values(std::move(map)) {}
  StringMap values;
};
// An org/json/JSONArray of objects, each with every value as text.
struct JsonArray : Object {
  explicit JsonArray(std::vector<StringMap> objects) : items(std::move(objects)) {}
  std::vector<StringMap> items;
};
// A String[] handed to native code.
struct StringArray : Object {
  explicit StringArray(std::vector<std::string> texts) : items(std::move(texts)) {}
  std::vector<std::string> items;
};
// A class reference from a method lookup.
struct ClassRef : Object {
  explicit ClassRef(std::string classPath) : path(std::move(classPath)) {}
  std::string path;
};

// A JNI environment: owns the local references it hands out until it dies.
class Env {
 public:
  String* newStringUTF(const std::string& text);
  JsonObject* newJsonObject(StringMap values);
  JsonArray* newJsonArray(std::vector<StringMap> objects);
  StringArray* newStringArray(std::vector<std::string> texts);
  ClassRef* newClassRef(const std::string& classPath);
  static std::string toStdString(const String* s) { return s ? s->utf : std::string(); }
  size_t localRefCount() const { return locals_.size(); }
  void deleteLocalRef(Object* obj);

 private:
  std::vector<std::unique_ptr<Object>> locals_;
};

// The current thread's environment (created on first use, one per thread).
Env* currentEnv();

using StringList = std::vector<std::string>;
// monostate is Java's null (or no result); StringList is a String[].
using Value =
    std::variant<std::monostate, bool, int, long long, double, std::string, StringMap, StringList>;
using Method = std::function<Value(const std::vector<Value>& args)>;

struct Call {
  std::string classPath;
  std::string method;
  std::string signature;
  std::vector<Value> args;
};

class JavaRegistry {
 public:
  static JavaRegistry* getInstance();

  void registerStaticMethod(const std::string& classPath, const std::string& method,
                            const std::string& signature, Method body);
  void unregisterAll();
  bool hasStaticMethod(const std::string& classPath, const std::string& method,
                       const std::string& signature) const;
  // Runs the method; nothing when the class or method is missing.
  std::optional<Value> callStatic(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::vector<Value>& args);
  // Every successful call, in order (tests check what the core asked of Java).
  std::vector<Call> calls() const;
  void clearCalls();

 private:
  static std::string keyOf(const std::string& c, const std::string& m, const std::string& s) {
    return c + "." + m + s;
  }
  mutable std::mutex mutex_;
  std::map<std::string, Method> methods_;
  std::vector<Call> calls_;
};

// The engine's lookup helper: finds a static method for the current thread's
// environment. On success `classID` is a local reference the caller deletes;
// on failure the helper logs the miss itself and returns false.
struct StaticMethodInfo {
  Env* env = nullptr;
  ClassRef* classID = nullptr;
  std::string classPath;
  std::string method;
  std::string signature;
};
bool getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* method,
                         const char* signature);
// Calls a method found by getStaticMethodInfo (monostate when it vanished since).
Value callStaticMethod(const StaticMethodInfo& info, const std::vector<Value>& args);
// A JSONObject handed to native code, as a map (empty for null or another object).
StringMap jsonObjectToMap(const Object* obj);

}  // namespace jni
}  // namespace plat

// The handful of JNI type names the entry points are declared with.
using JNIEnv = plat::jni::Env;
using jobject = plat::jni::Object*;
using jclass = plat::jni::Object*;
using jstring = plat::jni::String*;
using jboolean = unsigned char;
constexpr jboolean JNI_FALSE = 0;
constexpr jboolean JNI_TRUE = 1;
using jint = int;
using jlong = long long;
using jdouble = double;
