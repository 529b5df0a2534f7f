// The server session's state as the kit reads it: from the task manager's
// session controller (0 none, 1 connecting, 2 logging in, 3 open, 4 closed).
#pragma once

#include <functional>

int serverSessionState();
bool isServerSessionOpen();
// Tests: where the state comes from; an empty source goes back to the task
// manager.
void setSessionStateSourceForTesting(std::function<int()> source);
