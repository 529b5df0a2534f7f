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

// A JNI environment: owns the local references it hands out until it dies.
class Env {
 public:
  String* newStringUTF(const std::string& text);
  static std::string toStdString(const String* s) { return s ? s->utf : std::string(); }
  size_t localRefCount() const { return locals_.size(); }
  void deleteLocalRef(Object* obj);

 private:
  std::vector<std::unique_ptr<Object>> locals_;
};

// The current thread's environment (created on first use, one per thread).
Env* currentEnv();

using StringMap = std::map<std::string, std::string>;
using Value = std::variant<std::monostate, bool, int, long long, double, std::string, StringMap>;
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

}  // namespace jni
}  // namespace plat

// The handful of JNI type names the entry points are declared with.
using JNIEnv = plat::jni::Env;
using jobject = plat::jni::Object*;
using jclass = plat::jni::Object*;
using jstring = plat::jni::String*;
using jboolean = unsigned char;
using jint = int;
using jlong = long long;
using jdouble = double;
