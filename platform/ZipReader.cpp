#include "platform/ZipReader.h"

#include <unzip.h>

#include <vector>

namespace plat {

std::unique_ptr<ZipReader> ZipReader::open(const std::string& path) {
  unzFile handle = unzOpen64(path.c_str());
  if (!handle) return nullptr;
  return std::unique_ptr<ZipReader>(new ZipReader(handle));
}

ZipReader::~ZipReader() {
  if (entryOpen_) unzCloseCurrentFile(handle_);
  unzClose(handle_);
}

bool ZipReader::readGlobalInfo(uint64_t* entryCount) {
  unz_global_info64 info;
  if (unzGetGlobalInfo64(handle_, &info) != UNZ_OK) return false;
  *entryCount = info.number_entry;
  return true;
}

bool ZipReader::readCurrentEntryName(std::string* name, size_t maxNameBytes) {
  unz_file_info64 info;
  std::vector<char> buffer(maxNameBytes + 1, '\0');
  if (unzGetCurrentFileInfo64(handle_, &info, buffer.data(), buffer.size(), nullptr, 0, nullptr,
                              0) != UNZ_OK) {
    return false;
  }
  if (info.size_filename > maxNameBytes) return false;
  name->assign(buffer.data(), info.size_filename);
  return true;
}

bool ZipReader::openCurrentEntry() {
  if (unzOpenCurrentFile(handle_) != UNZ_OK) return false;
  entryOpen_ = true;
  return true;
}

int ZipReader::readCurrentEntry(char* buffer, unsigned size) {
  return unzReadCurrentFile(handle_, buffer, size);
}

bool ZipReader::closeCurrentEntry() {
  if (!entryOpen_) return true;
  entryOpen_ = false;
  return unzCloseCurrentFile(handle_) == UNZ_OK;
}

bool ZipReader::goToNextEntry() { return unzGoToNextFile(handle_) == UNZ_OK; }

}  // namespace plat
