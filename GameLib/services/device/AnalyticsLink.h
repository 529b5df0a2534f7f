// What the device layer needs of the analytics front, which lives in a higher
// layer and installs itself at start-up. The front exists from first use in
// the app, so a notice that comes before it is installed is kept for it.
#pragma once

#include <string>

namespace zorva {

class AnalyticsFront {
 public:
  // The install tracker's request types.
  enum RequestType { INSTALL_NOTIFICATION = 0, LOGIN_NOTIFICATION = 1 };
  virtual ~AnalyticsFront() = default;
  virtual void notifyServer(RequestType type, const std::string& text) = 0;
};

// Any thread; installing hands the front every notice kept so far, in order.
void setAnalyticsFront(AnalyticsFront* front);
// Calls the installed front on the calling thread, or keeps the notice.
void notifyAnalyticsServer(AnalyticsFront::RequestType type, const std::string& text);

}  // namespace zorva
