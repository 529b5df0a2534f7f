// Stand-in bodies of the view controller's operations that other parts of
// the table screen build: the result screen. They do
// nothing until their part is built, whose source file then takes the
// definition over from here.
#include "Classes/table/MainView.h"

plat::Node* MainView::createResultLayer(const ResultScreenInfo&) { return nullptr; }
