// The host's online part: fills the session settings (a run's command line
// may override them), logs in as the stored login asks through the
// connection manager, prints what the session receives, and logs out.
#pragma once

namespace host {

// Returns the process exit code: 0 when the session did what it should, or
// when no game server was named and nothing was tried.
int runSession(int argc, char** argv);

}  // namespace host
