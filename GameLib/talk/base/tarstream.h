// Converts between a folder tree and a tar archive on the fly: opened for
// reading, Read yields an archive of the folder; opened for writing, the
// archive given to Write is unpacked into the folder.
//
// Unpacking skips, and goes on with the next entry, any entry whose path
// holds "../", ":" or "//" or starts with "/"; it also resolves every target
// component by component and skips an entry that would land outside the
// folder or pass through a symbolic link. Paths longer than 100 characters are split at a "/" into the prefix
// and name fields, as every ustar reader expects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/stream.h"

namespace talk_base {

class DirectoryIterator;
class FileStream;

class TarStream : public StreamInterface {
 public:
  TarStream();
  ~TarStream() override;

  // A folder (ending with "/") selects itself and everything below it;
  // anything else selects that entry alone. Compared without letter case.
  bool AddFilter(const std::string& pathname);

  bool Open(const std::string& folder, bool read);

  StreamState GetState() const override;
  StreamResult Read(void* buffer, size_t buffer_len, size_t* read,
                    int* error) override;
  StreamResult Write(const void* data, size_t data_len, size_t* written,
                     int* error) override;
  void Close() override;
  bool GetSize(size_t* size) const override;
  bool ReserveSize(size_t size) override;
  virtual bool Rewind();

  // file name (empty for a folder), size in bytes
  sigslot::signal2<const std::string&, size_t> SignalTarEntry;

 private:
  enum ModeType { M_NONE, M_READ, M_WRITE };
  enum NextBlock { NB_NONE, NB_FILE_HEADER, NB_DATA, NB_TRAILER };
  static constexpr size_t BLOCK_SIZE = 512;

  StreamResult ProcessBuffer(void* buffer, size_t buffer_len, size_t* consumed,
                             int* error);
  StreamResult ProcessNextBlock(int* error);
  StreamResult ProcessNextEntry(const DirectoryIterator* data, int* error);
  StreamResult ReadNextFile(int* error);
  // Moves `length` bytes between the block and the current file.
  StreamResult MoveFileData(size_t length, int* error);
  // Ends the walk of the innermost folder.
  void LeaveFolder();
  StreamResult WriteNextFile(int* error);

  bool CheckFilter(const std::string& pathname) const;
  // The target of an archive path under the root, or empty when the entry
  // must not be unpacked.
  std::string ResolveTarget(const std::string& archive_path) const;
  bool BlockTailIsZero(size_t offset) const;

  // Header fields: texts are cut to the width; numbers are octal with
  // width - 1 digits and a NUL.
  void WriteText(size_t offset, size_t width, const std::string& value);
  void WriteOctal(size_t offset, size_t width, unsigned long long value);
  std::string ReadText(size_t offset, size_t width) const;
  size_t ReadOctal(size_t offset, size_t width) const;
  void WriteChecksum();

  std::vector<std::string> filters_;
  std::string root_folder_;
  ModeType mode_;
  NextBlock next_block_;
  char block_[BLOCK_SIZE];
  size_t block_pos_;
  std::unique_ptr<FileStream> current_file_;
  size_t current_bytes_;
  // A null entry is a subfolder announced but not yet opened.
  std::vector<std::unique_ptr<DirectoryIterator>> find_;
  std::string subfolder_;
};

}  // namespace talk_base
