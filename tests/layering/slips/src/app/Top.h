#pragma once
#include "model/Low.h"
#include "link/Side.h"
