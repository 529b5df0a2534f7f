// The box that ends offline play when the bots' script fails: over the table
// scene, a dimmed layer (tag 9001) with a box (tag 9002) titled "ERROR" that
// says the application will close. The box's cross, or any touch outside
// the box, runs `leave`; every touch is swallowed.
#pragma once

#include <functional>

namespace plat {
class Node;
}

namespace botfailure {

constexpr int kLayerTag = 9001;
constexpr int kBoxTag = 9002;
constexpr const char* kMessage = "Some problem ocurred. Application will close";

// Replaces a box already on `tableScene`.
void show(plat::Node* tableScene, std::function<void()> leave);

}  // namespace botfailure
