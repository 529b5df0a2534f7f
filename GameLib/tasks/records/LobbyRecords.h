// Records of the lobby messages that the table pushes share.
#pragma once

#include <optional>
#include <string>

// Where the store offers a newer build.
struct SoftUpdateInfo {
  std::string url;
  std::string deepLink;
};

// The player's money, level and related lobby values.
struct UpdateMoneyStruct {
  std::string money;
  std::string level;
  std::string maxLevel;
  std::string message;
  std::string webTutorial;
  std::optional<SoftUpdateInfo> softUpdateInfo;
  double endTime = 0;  // seconds since 1970 on the local clock
};
