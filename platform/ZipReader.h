// Stand-in for the engine's zip reader: an archive opened by path, walked
// entry by entry, each entry read in chunks. Closing happens on destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class ZipReader {
 public:
  // Null when the file is missing or is not a zip archive.
  static std::unique_ptr<ZipReader> open(const std::string& path);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool readGlobalInfo(uint64_t* entryCount);
  // The current entry's name, at most `maxNameBytes` bytes, and the size its
  // header declares unpacked; false when the entry's header cannot be read
  // or the name is longer.
  bool readCurrentEntryName(std::string* name, size_t maxNameBytes,
                            uint64_t* declaredSize = nullptr);
  bool openCurrentEntry();
  // Bytes read, 0 at the end of the entry, negative on a read error.
  int readCurrentEntry(char* buffer, unsigned size);
  // False when the entry's data did not match its checksum.
  bool closeCurrentEntry();
  bool goToNextEntry();

 private:
  explicit ZipReader(void* handle) : handle_(handle) {}
  void* handle_;
  bool entryOpen_ = false;
};

}  // namespace plat
