// Stand-in for the engine's user-default store: typed values under string
// keys, kept in one JSON file in the writable folder, readable by the user
// alone. Login secrets are not kept here (see ProtectedStorage).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace plat {

class UserDefault {
 public:
  static UserDefault* getInstance();
  // Drops the instance without flushing; the next getInstance reads the file
  // again (a restart of the app, as tests see it).
  static void destroyInstance();

  bool getBoolForKey(const char* key, bool defaultValue = false);
  int getIntegerForKey(const char* key, int defaultValue = 0);
  double getDoubleForKey(const char* key, double defaultValue = 0.0);
  std::string getStringForKey(const char* key, const std::string& defaultValue = "");

  void setBoolForKey(const char* key, bool value);
  void setIntegerForKey(const char* key, int value);
  void setDoubleForKey(const char* key, double value);
  void setStringForKey(const char* key, const std::string& value);
  void deleteValueForKey(const char* key);
  bool hasKey(const char* key);

  // Writes the store to disk; false when the file could not be written (the
  // previous file is left as it was). A store that holds what this instance
  // last wrote is not written again: each write waits for the disk.
  bool flush();

  std::string filePath() const { return path_; }

 private:
  using Value = std::variant<bool, long long, double, std::string>;
  explicit UserDefault(std::string path);
  void load();

  std::mutex mutex_;
  std::string path_;
  std::map<std::string, Value> values_;
  std::mutex flushMutex_;  // one flush at a time; guards written_
  std::string written_;    // the text on disk: last flushed, or loaded
};

}  // namespace plat
