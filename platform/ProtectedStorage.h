// Stand-in for the device's protected storage: a small keystore for login
// secrets. Values live in their own file in the writable folder, each sealed
// with AES-256-GCM under a key from the system's random source, which is kept
// in a second file; both files are readable by the user alone. A sealed file
// that cannot be opened as a whole (tampered, truncated, another key) reads as
// empty: callers see no stored value, never part of one.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace plat {

class ProtectedStorage {
 public:
  static constexpr const char* kFileName = "ProtectedStorage.sealed";
  static constexpr const char* kKeyFileName = "ProtectedStorage.key";

  static ProtectedStorage* getInstance();
  // Drops the instance; the next getInstance reads the files again (a
  // restart of the app, as tests see it).
  static void destroyInstance();

  bool hasKey(const std::string& key);
  // Empty when there is no such value.
  std::string getString(const std::string& key);
  // Seals the value and writes the file at once; false (and the old value
  // kept, on disk and here) when it cannot be written.
  bool setString(const std::string& key, const std::string& value);
  bool remove(const std::string& key);

  std::string filePath() const { return path_; }
  std::string keyFilePath() const { return keyPath_; }

 private:
  ProtectedStorage(std::string path, std::string keyPath);
  void load();
  bool haveKey();
  bool writeEntries(const std::map<std::string, std::string>& entries);

  std::mutex mutex_;
  std::string path_;
  std::string keyPath_;
  std::string key_;                               // empty until read or made
  std::map<std::string, std::string> sealed_;     // key -> nonce, ciphertext, tag
};

}  // namespace plat
