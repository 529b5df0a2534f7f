// The platform's native message box. There is no screen here: each box is
// written to the system log and recorded, and tests read the record.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct ShownMessageBox {
  std::string message;
  std::string title;
};

void MessageBox(const std::string& message, const std::string& title);
// Every box shown since the engine was last reset, in order.
std::vector<ShownMessageBox> shownMessageBoxes();
void forgetMessageBoxes();

}  // namespace plat
