#include "GameLib/services/device/JavaCall.h"

namespace zorva {
namespace java {

bool call(const char* classPath, const char* method, const char* signature,
          const std::vector<plat::jni::Value>& args, plat::jni::Value* result) {
  plat::jni::StaticMethodInfo info;
  if (!plat::jni::getStaticMethodInfo(info, classPath, method, signature)) return false;
  std::vector<plat::jni::Object*> locals{info.classID};
  for (const auto& arg : args) {
    if (const auto* text = std::get_if<std::string>(&arg))
      locals.push_back(info.env->newStringUTF(*text));
  }
  plat::jni::Value answer = plat::jni::callStaticMethod(info, args);
  for (auto* local : locals) info.env->deleteLocalRef(local);
  if (result) *result = std::move(answer);
  return true;
}

std::string callString(const char* classPath, const char* method, const char* signature,
                       const std::vector<plat::jni::Value>& args, const std::string& fallback) {
  plat::jni::Value answer;
  if (!call(classPath, method, signature, args, &answer)) return fallback;
  const auto* text = std::get_if<std::string>(&answer);
  return text ? *text : std::string();
}

bool callBool(const char* classPath, const char* method, const char* signature,
              const std::vector<plat::jni::Value>& args, bool fallback) {
  plat::jni::Value answer;
  if (!call(classPath, method, signature, args, &answer)) return fallback;
  const auto* flag = std::get_if<bool>(&answer);
  return flag ? *flag : false;
}

int callInt(const char* classPath, const char* method, const char* signature, int fallback) {
  plat::jni::Value answer;
  if (!call(classPath, method, signature, {}, &answer)) return fallback;
  const auto* number = std::get_if<int>(&answer);
  return number ? *number : 0;
}

float callFloat(const char* classPath, const char* method, const char* signature, float fallback) {
  plat::jni::Value answer;
  if (!call(classPath, method, signature, {}, &answer)) return fallback;
  if (const auto* d = std::get_if<double>(&answer)) return static_cast<float>(*d);
  if (const auto* i = std::get_if<int>(&answer)) return static_cast<float>(*i);
  return 0.0f;
}

plat::jni::StringMap callMap(const char* classPath, const char* method, const char* signature,
                             const std::vector<plat::jni::Value>& args) {
  plat::jni::Value answer;
  if (!call(classPath, method, signature, args, &answer)) return {};
  const auto* map = std::get_if<plat::jni::StringMap>(&answer);
  return map ? *map : plat::jni::StringMap();
}

std::string toStdString(jstring s) { return plat::jni::Env::toStdString(s); }

}  // namespace java
}  // namespace zorva
