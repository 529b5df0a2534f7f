// The stand-up-for-next-round check box that the result screen and the
// in-table menu both show: a menu item whose normal and selected pictures
// (tags 2003, 2004) each hold a check mark (tags 2001, 2002).
#pragma once

#include <optional>
#include <string>

#include "Classes/table/TablePort.h"

namespace plat {
class Ref;
}

namespace standup {

constexpr int kCheckTag = 2001;
constexpr int kCheckSelectedTag = 2002;
constexpr int kNormalTag = 2003;
constexpr int kSelectedTag = 2004;

// The item was pressed: the current view controller `port` names flips its
// choice, both marks show it (`ticked` or `empty` picture, where the old ones
// were) and the port sends it. The new choice; none when the item lacks a picture
// or a mark, or there is no view controller (then nothing changes).
std::optional<bool> toggle(plat::Ref* sender, const std::string& ticked, const std::string& empty,
                           const TablePortRef& port);

}  // namespace standup
