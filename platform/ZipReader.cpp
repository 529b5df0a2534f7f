#include "platform/ZipReader.h"

#include <unzip.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace plat {
namespace {

uint16_t le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               (static_cast<unsigned char>(b[at + 1]) << 8));
}

// minizip refuses an archive without entries, which is still a valid zip:
// nothing but an end record (and its comment) saying there are none.
bool isEmptyArchive(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  constexpr std::streamoff kEndRecord = 22;
  if (size < kEndRecord || size > kEndRecord + 0xffff) return false;
  in.seekg(0);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.compare(0, 4, "PK\x05\x06") != 0) return false;
  for (size_t at : {4, 6, 8, 10, 12, 14, 16, 18})
    if (le16(bytes, at) != 0) return false;  // disks, counts, directory size and offset
  return static_cast<std::streamoff>(kEndRecord + le16(bytes, 20)) == size;
}

}  // namespace

std::unique_ptr<ZipReader> ZipReader::open(const std::string& path) {
  unzFile handle = unzOpen64(path.c_str());
  if (!handle && !isEmptyArchive(path)) return nullptr;
  return std::unique_ptr<ZipReader>(new ZipReader(handle));
}

ZipReader::~ZipReader() {
  if (!handle_) return;
  if (entryOpen_) unzCloseCurrentFile(handle_);
  unzClose(handle_);
}

bool ZipReader::readGlobalInfo(uint64_t* entryCount) {
  if (!handle_) {
    *entryCount = 0;
    return true;
  }
  unz_global_info64 info;
  if (unzGetGlobalInfo64(handle_, &info) != UNZ_OK) return false;
  *entryCount = info.number_entry;
  return true;
}

bool ZipReader::readCurrentEntryName(std::string* name, size_t maxNameBytes,
                                     uint64_t* declaredSize) {
  if (!handle_) return false;
  unz_file_info64 info;
  std::vector<char> buffer(maxNameBytes + 1, '\0');
  if (unzGetCurrentFileInfo64(handle_, &info, buffer.data(), buffer.size(), nullptr, 0, nullptr,
                              0) != UNZ_OK) {
    return false;
  }
  if (info.size_filename > maxNameBytes) return false;
  name->assign(buffer.data(), info.size_filename);
  if (declaredSize) *declaredSize = info.uncompressed_size;
  return true;
}

bool ZipReader::openCurrentEntry() {
  if (!handle_) return false;
  if (unzOpenCurrentFile(handle_) != UNZ_OK) return false;
  entryOpen_ = true;
  return true;
}

int ZipReader::readCurrentEntry(char* buffer, unsigned size) {
  if (!handle_) return -1;
  return unzReadCurrentFile(handle_, buffer, size);
}

bool ZipReader::closeCurrentEntry() {
  if (!entryOpen_) return true;
  entryOpen_ = false;
  return unzCloseCurrentFile(handle_) == UNZ_OK;
}

bool ZipReader::goToNextEntry() { return handle_ && unzGoToNextFile(handle_) == UNZ_OK; }

}  // namespace plat
