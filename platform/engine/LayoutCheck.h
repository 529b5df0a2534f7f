// A look at a scene's layout as a person would take it: text that runs out
// of its label's box, out of the box of the node it sits on, or off the
// screen; text set too small to read at the design size; two labels drawn
// over each other; something to touch that lies wholly or partly off the
// screen, and a button whose picture the screen's edge cuts. Drawing the
// scene once more, it finds text too faint to read against what is drawn
// behind its letters (below 4.5:1 in relative luminance), letters that run
// across the edge of a picture beneath them or under a picture drawn after
// them, and labels that such a picture hides wholly.
//
// Only what shows counts: visible nodes of a running scene, labels with text,
// and labels not hidden under an opaque overlay drawn after them (a popup's
// dimmed full-screen layer, a nine-slice panel). Each finding is one line
// naming the nodes by their text, class, name or tag (never by coordinates,
// so a line stays the same while pixels move); the same line may occur more
// than once.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace plat {

class Node;

// The findings for `root` on a screen of `screen` (design) size, in drawing
// order.
std::vector<std::string> checkLayout(Node* root, const Size& screen);
// The same for the running scene at the visible size.
std::vector<std::string> checkRunningSceneLayout();

}  // namespace plat
