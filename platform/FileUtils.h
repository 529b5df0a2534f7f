// Stand-in for the engine's file utilities: the writable folder, search paths
// and whole-file reads and writes.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Value.h"

namespace plat {

class FileUtils {
 public:
  static FileUtils* getInstance();

  // The app's writable folder, always ending in "/". Taken from TIVOKA_HOME,
  // else "$XDG_DATA_HOME/tivoka/" or "~/.local/share/tivoka/"; created private
  // to the user on first use.
  std::string getWritablePath();
  // The same folder, found the same way, without making it.
  static std::string writablePathWithoutMaking();
  // Forgets the cached writable folder and search paths (tests switch homes).
  void reset();

  void addSearchPath(const std::string& path, bool front = false);
  void setSearchPaths(const std::vector<std::string>& paths);
  std::vector<std::string> getSearchPaths() const;

  // An absolute name is returned as it is; otherwise the first search path
  // holding the file wins; empty when none does.
  std::string fullPathForFilename(const std::string& filename) const;

  bool isFileExist(const std::string& path) const;
  bool isDirectoryExist(const std::string& path) const;
  // Whole file as bytes; false when it cannot be read. A relative name of a
  // picture the app package holds reads as that picture's PNG.
  bool readFile(const std::string& path, std::string* contents) const;
  std::string getStringFromFile(const std::string& path) const;
  // Writes through a temporary file in the same folder and renames it over the
  // target, so readers see the old or the new file, never a half-written one;
  // the file and then the folder are synced, so the new file survives a power
  // cut once this returns true. False when the folder could not be synced,
  // although the new file is then in place.
  bool writeFileAtomically(const std::string& path, const std::string& contents,
                           unsigned mode = 0600) const;
  // Syncs the folder that holds `path` (its entries: renames, new files).
  static bool syncFolderOf(const std::string& path);
  bool removeFile(const std::string& path) const;
  // Dictionary files: property-list XML read into a map (empty when the
  // file is missing or malformed) and written whole.
  ValueMap getValueMapFromFile(const std::string& path) const { return readValueMapFile(path); }
  ValueVector getValueVectorFromFile(const std::string& path) const { return readValueVectorFile(path); }
  bool writeToFile(const ValueMap& map, const std::string& path) const { return writeValueMapFile(map, path); }
  bool writeValueMapToFile(const ValueMap& map, const std::string& path) const {
    return writeValueMapFile(map, path);
  }
  bool writeValueVectorToFile(const ValueVector& vector, const std::string& path) const {
    return writeValueVectorFile(vector, path);
  }
  // Creates every missing folder of the path with the given mode.
  bool createDirectories(const std::string& path, unsigned mode = 0700) const;

  // The first write through writeFileAtomically that failed in this process:
  // the file and the error (errno). A full or read-only folder shows here at
  // once, whoever tried to write; the host stops its run on it.
  struct WriteFailure {
    std::string path;
    int error = 0;
  };
  std::optional<WriteFailure> firstWriteFailure() const;

 private:
  FileUtils() = default;
  mutable std::mutex mutex_;
  std::string writablePath_;
  std::vector<std::string> searchPaths_;
  void noteWriteFailure(const std::string& path, int error) const;
  static bool readPackedPicture(const std::string& name, std::string* contents);
  mutable std::optional<WriteFailure> firstWriteFailure_;
};

}  // namespace plat
