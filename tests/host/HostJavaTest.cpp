// The host's Java number formatters answer every text the app can hand
// them: any 64-bit number, the smallest one too, and texts that are no
// number at all, with no undefined step on the way.
#include "host/HostJava.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/jni/Java.h"

namespace {

using plat::jni::JavaRegistry;
using plat::jni::Value;

std::string call(const char* classPath, const char* method, const char* signature, std::vector<Value> args) {
  const std::optional<Value> answer = JavaRegistry::getInstance()->callStatic(classPath, method, signature, args);
  const std::string* text = answer ? std::get_if<std::string>(&*answer) : nullptr;
  return text ? *text : "(no text)";
}

TEST(HostJavaTest, TheNumberFormattersTakeEveryText) {
  JavaRegistry::getInstance()->unregisterAll();
  host::installJavaSide();
  const char* formatter = "org/appshell/cpp/NumberFormatter";
  const char* withFlag = "(Ljava/lang/String;Z)Ljava/lang/String;";
  const struct {
    std::string text;
    std::string grouped;
    std::string shortForm;
  } cases[] = {
      {"-9223372036854775808", "-9,223,372,036,854,775,808", "-922337203685.48 Cr"},
      {"-9223372036854775807", "-9,223,372,036,854,775,807", "-922337203685.48 Cr"},
      {"9223372036854775807", "9,223,372,036,854,775,807", "922337203685.48 Cr"},
      {"-1", "-1", "-1"},
      {"0", "0", "0"},
      {"99999", "99,999", "99,999"},
      {"1234567", "1,234,567", "12.35 L"},
      {"-12345678", "-12,345,678", "-1.23 Cr"},
      // Digits beyond 64 bits give the nearest 64-bit number; anything
      // after the leading digits is not read, no digits read as 0.
      {"99999999999999999999", "9,223,372,036,854,775,807", "922337203685.48 Cr"},
      {"-99999999999999999999", "-9,223,372,036,854,775,808", "-922337203685.48 Cr"},
      {"12abc", "12", "12"},
      {"abc", "0", "0"},
      {"", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (bool flag : {false, true}) {
      EXPECT_EQ(call(formatter, "formatNumber", withFlag, {c.text, flag}), c.grouped);
      EXPECT_EQ(call(formatter, "getNumInLakhOrCrore", withFlag, {c.text, flag}), c.shortForm);
    }
    EXPECT_EQ(call("com/zorva/DeviceHelper/Helper", "getNumberInFormat", "(Ljava/lang/String;)Ljava/lang/String;", {c.text}),
              c.grouped);
  }
  JavaRegistry::getInstance()->unregisterAll();
}

}  // namespace
