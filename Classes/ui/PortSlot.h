// The port a screen family reaches the application through, installed by
// the start-up code (PortSlot), and a screen's weak hold on it (PortUser).
#pragma once

#include "platform/PortHold.h"
