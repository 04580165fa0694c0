#pragma once
#include "gameplay/infos/ViewInfos.h"
