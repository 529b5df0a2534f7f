// The app's one rule for an address it is handed from outside (a server's
// answer or push, a downloaded file, a deep link): only "https://" addresses
// (the scheme in any case) are opened, loaded or fetched.
#pragma once

#include <string>

namespace zorva {

// "https://" in any case, followed by at least one character.
bool isHttpsLink(const std::string& url);

}  // namespace zorva
