// The pile tap's throw of the selected hand card. Until the hand cards are
// built there is no card to throw: a tap on a pile is claimed and does
// nothing more.
#include "Classes/table/PileSprite.h"

void PileSprite::throwSelectedCard() {}
