// Joins files of the web cache, in order, into one file of the writable
// folder (a download that came in parts).
#pragma once

#include <string>
#include <vector>

namespace zorva {

class JoinSplittedFile {
 public:
  // `parts` are cache keys (addresses, or the cache keys the downloads were
  // stored under); `target` is a plain file name, without folders. True when
  // every part was read and the joined file written; otherwise nothing is
  // written and an earlier target stays as it was. `path` gets the joined
  // file's full path.
  static bool join(const std::vector<std::string>& parts, const std::string& target,
                   std::string* path = nullptr);

  // A name that stays inside the writable folder.
  static bool isPlainFileName(const std::string& name);
};

}  // namespace zorva
