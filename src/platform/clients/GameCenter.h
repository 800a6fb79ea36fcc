#pragma once
// Game Center, kept on this machine: a local player who signs in once with a
// name of their choice, and leaderboards stored in the data folder
// (GameCenter.json). Nothing leaves the machine. Callbacks come on the main
// thread, on a later turn of the event loop, as a network's would.
#include "platform/clients/GameCenterLocalPlayer.h"
#include "platform/clients/GameCenterScore.h"
#include "platform/clients/GameCenterSignInView.h"
#include "platform/clients/GameCenterViewController.h"
