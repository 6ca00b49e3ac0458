// Built as game code by the Seams test, which expects it not to compile: Bullet's headers, and the
// runtime header that includes them, are out of the game's reach.
#include "platform/detail/PhysicsProxy.h"
