/*
 * Answers static Java calls from a table of registered functions and hands out the objects that
 * stand for Java references. A caller first fills a StaticMethodInfo through getStaticMethodInfo,
 * then passes it to callStaticMethod, which looks the method up again by its three texts. The
 * registry is shared by the whole process under one mutex, while each thread has its own Env,
 * whose references last until they are deleted or the thread ends.
 */
#include "platform/jni/Java.h"

#include <algorithm>

#include "platform/SystemLog.h"

namespace plat {
namespace jni {

String* Env::newStringUTF(const std::string& text) {
  locals_.push_back(std::make_unique<String>(text));
  return static_cast<String*>(locals_.back().get());
}

JsonObject* Env::newJsonObject(StringMap values) {
  locals_.push_back(std::make_unique<JsonObject>(std::move(values)));
  return static_cast<JsonObject*>(locals_.back().get());
}

JsonArray* Env::newJsonArray(std::vector<StringMap> objects) {
  locals_.push_back(std::make_unique<JsonArray>(std::move(objects)));
  return static_cast<JsonArray*>(locals_.back().get());
}

StringArray* Env::newStringArray(std::vector<std::string> texts) {
  locals_.push_back(std::make_unique<StringArray>(std::move(texts)));
  return static_cast<StringArray*>(locals_.back().get());
}

ClassRef* Env::newClassRef(const std::string& classPath) {
  locals_.push_back(std::make_unique<ClassRef>(classPath));
  return static_cast<ClassRef*>(locals_.back().get());
}

// Frees the object itself, so no copy of the pointer may be used afterwards. A pointer this Env
// does not own, null included, matches nothing and changes nothing.
void Env::deleteLocalRef(Object* obj) {
  locals_.erase(std::remove_if(locals_.begin(), locals_.end(),
                               [obj](const std::unique_ptr<Object>& p) { return p.get() == obj; }),
                locals_.end());
}

Env* currentEnv() {
  thread_local Env env;
  return &env;
}

JavaRegistry* JavaRegistry::getInstance() {
  static JavaRegistry instance;
  return &instance;
}

void JavaRegistry::registerStaticMethod(const std::string& classPath, const std::string& method,
                                        const std::string& signature, Method body) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Assignment replaces an earlier body under the same key. The signature is part of the key, so
  // overloads of one method stay apart.
  methods_[keyOf(classPath, method, signature)] = std::move(body);
}

void JavaRegistry::unregisterAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  methods_.clear();
  calls_.clear();
}

bool JavaRegistry::hasStaticMethod(const std::string& classPath, const std::string& method,
                                   const std::string& signature) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return methods_.count(keyOf(classPath, method, signature)) != 0;
}

std::optional<Value> JavaRegistry::callStatic(const std::string& classPath,
                                              const std::string& method,
                                              const std::string& signature,
                                              const std::vector<Value>& args) {
  Method body;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = methods_.find(keyOf(classPath, method, signature));
    if (it == methods_.end()) return std::nullopt;
    // A copy, so the body stays whole if the method is replaced or unregistered while it runs.
    body = it->second;
    // Recorded before the body runs, so a nested call made by the body appears after this one. A
    // failed lookup has already returned and leaves no record.
    calls_.push_back(Call{classPath, method, signature, args});
  }
  // Outside the lock: a Java method may call back into native code.
  return body(args);
}

std::vector<Call> JavaRegistry::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void JavaRegistry::clearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

bool getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* method,
                         const char* signature) {
  if (!classPath || !method || !signature ||
      !JavaRegistry::getInstance()->hasStaticMethod(classPath, method, signature)) {
    SystemLog::print(LOG_PRIO_ERROR, "JniHelper", "Failed to find static method id of %s",
                     method ? method : "");
    return false;
  }
  // Reached only on a hit: after a miss, info keeps whatever it held before.
  info.env = currentEnv();
  info.classID = info.env->newClassRef(classPath);
  info.classPath = classPath;
  info.method = method;
  info.signature = signature;
  return true;
}

Value callStaticMethod(const StaticMethodInfo& info, const std::vector<Value>& args) {
  auto result =
      JavaRegistry::getInstance()->callStatic(info.classPath, info.method, info.signature, args);
  return result ? *result : Value();
}

StringMap jsonObjectToMap(const Object* obj) {
  auto* json = dynamic_cast<const JsonObject*>(obj);
  return json ? json->values : StringMap();
}

}  // namespace jni
}  // namespace plat
