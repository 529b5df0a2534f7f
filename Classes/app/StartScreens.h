// The screens that open the app before any table or lobby exists: the
// splash, the online/offline choice, the sign-in screen and the guest
// profile screen.
#pragma once

#include "Classes/app/GuestLoginScene.h"
#include "Classes/app/LoginScene.h"
#include "Classes/app/ModeScene.h"
#include "Classes/app/ShowSplash.h"
