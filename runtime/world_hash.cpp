#include "runtime/world_hash.h"

#include "runtime/GameInstance.h"
