// The session manager the hub creates at launch, kept for the life of the
// process; null before the launch.
#pragma once

class TaskManager;

extern TaskManager* g_mainApp;
