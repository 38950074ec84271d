#pragma once
#include "model/Low.h"
#include "widgets/Drawn.h"
