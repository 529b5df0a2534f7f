// The offline save file "gamedata.json" in the writable folder: a running
// offline table written when the app goes to the background and read back
// at launch, so the game can resume. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "GameLib/tasks/records/TableRecords.h"

class Game;

class JsonReadAndWrite {
 public:
  // A real save is a few kilobytes; a larger file is not read.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  static JsonReadAndWrite* getInstance();

  // Writes the table of an offline engine (`game` must be one) through a
  // temporary file, so a failed write leaves the previous file as it was.
  // A pending card-thrown step runs first, so the file names a step the
  // engine resumes. False, and an error logged, when nothing was written.
  bool createJsonFileForObject(Game* game);
  // The saved table, owned by the caller; null when there is no file or it
  // is empty. A file that is no save of this game (not JSON, nested too
  // deep, past the size cap, or a key missing or of another type than the
  // writer writes) gives a default record (no state text: a fresh game
  // starts), and `refusal`, when given, says why.
  std::unique_ptr<TableInfo> getGameData(std::string* refusal = nullptr);
  // Empties the file, then deletes it; quiet when there is none.
  void clearData();

  std::string filePath() const;

 private:
  JsonReadAndWrite() = default;
};
