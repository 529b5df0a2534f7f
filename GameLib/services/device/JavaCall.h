// Calls into the app's Java side never fail: a missing class or method gives
// the caller's fallback. Text arguments travel as new Java strings, and every
// local reference made for a call is deleted before it returns.
#pragma once

#include <string>
#include <vector>

#include "platform/jni/Java.h"

namespace zorva {
namespace java {

// False when the method is missing (nothing was called); else `*result`
// holds the answer (monostate for void or Java null).
bool call(const char* classPath, const char* method, const char* signature,
          const std::vector<plat::jni::Value>& args, plat::jni::Value* result = nullptr);

// A string answer; Java null reads as empty text.
std::string callString(const char* classPath, const char* method, const char* signature,
                       const std::vector<plat::jni::Value>& args = {},
                       const std::string& fallback = std::string());
bool callBool(const char* classPath, const char* method, const char* signature,
              const std::vector<plat::jni::Value>& args = {}, bool fallback = false);
int callInt(const char* classPath, const char* method, const char* signature, int fallback);
float callFloat(const char* classPath, const char* method, const char* signature, float fallback);
plat::jni::StringMap callMap(const char* classPath, const char* method, const char* signature,
                             const std::vector<plat::jni::Value>& args);

// The engine's Java-string conversion: null reads as empty text.
std::string toStdString(jstring s);

}  // namespace java
}  // namespace zorva
