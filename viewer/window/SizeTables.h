// The size tables belong to the scene: viewer/model/SizeTables.h.
#pragma once

#include "viewer/model/SizeTables.h"
