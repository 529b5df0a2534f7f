#include "platform/UserDefault.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>

#include "platform/FileUtils.h"
#include "platform/SystemLog.h"

namespace plat {
namespace {

std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<UserDefault>& instanceSlot() {
  static std::unique_ptr<UserDefault> slot;
  return slot;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  auto& slot = instanceSlot();
  if (!slot) {
    slot.reset(new UserDefault(FileUtils::getInstance()->getWritablePath() + "UserDefault.json"));
  }
  return slot.get();
}

void UserDefault::destroyInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  instanceSlot().reset();
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) { load(); }

void UserDefault::load() {
  std::string text;
  if (!FileUtils::getInstance()->readFile(path_, &text)) return;
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    SystemLog::print(LOG_PRIO_ERROR, "UserDefault", "unreadable store %s, starting empty",
                     path_.c_str());
    return;
  }
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    std::string key(it->name.GetString(), it->name.GetStringLength());
    const auto& v = it->value;
    if (v.IsBool())
      values_[key] = v.GetBool();
    else if (v.IsInt64())
      values_[key] = static_cast<long long>(v.GetInt64());
    else if (v.IsNumber())
      values_[key] = v.GetDouble();
    else if (v.IsString())
      values_[key] = std::string(v.GetString(), v.GetStringLength());
  }
  // A flush that would write these very bytes again has nothing to do: a
  // launch that changes nothing costs no durable rewrite.
  written_ = std::move(text);
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<long long>(&it->second)) return static_cast<int>(*i);
  if (auto* d = std::get_if<double>(&it->second)) return static_cast<int>(*d);
  return defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* d = std::get_if<double>(&it->second)) return *d;
  if (auto* i = std::get_if<long long>(&it->second)) return static_cast<double>(*i);
  return defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = value;
}

void UserDefault::setIntegerForKey(const char* key, int value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = static_cast<long long>(value);
}

void UserDefault::setDoubleForKey(const char* key, double value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = value;
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = value;
}

void UserDefault::deleteValueForKey(const char* key) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_.erase(key);
}

bool UserDefault::hasKey(const char* key) {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.count(key) != 0;
}

bool UserDefault::flush() {
  rapidjson::StringBuffer buffer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : values_) {
      writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
      if (auto* b = std::get_if<bool>(&value))
        writer.Bool(*b);
      else if (auto* i = std::get_if<long long>(&value))
        writer.Int64(*i);
      else if (auto* d = std::get_if<double>(&value))
        writer.Double(*d);
      else {
        const auto& s = std::get<std::string>(value);
        writer.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
      }
    }
    writer.EndObject();
  }
  const std::string text(buffer.GetString(), buffer.GetSize());
  std::lock_guard<std::mutex> lock(flushMutex_);
  if (text == written_) return true;
  if (!FileUtils::getInstance()->writeFileAtomically(path_, text, 0600)) {
    SystemLog::print(LOG_PRIO_ERROR, "UserDefault", "cannot write %s", path_.c_str());
    return false;
  }
  written_ = text;
  return true;
}

}  // namespace plat
