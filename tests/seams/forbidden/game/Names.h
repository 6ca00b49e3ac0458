// The base reaching up into a subsystem: the seam test must refuse it.
#include "flow/GameManager.h"
