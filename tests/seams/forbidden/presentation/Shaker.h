// A subsystem calling one it has no call to make: the seam test must refuse it.
#include "game/SceneNames.h"
#include "economy/CoinNumberController.h"
