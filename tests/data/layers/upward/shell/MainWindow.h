#pragma once
#include "layout/Box.h"
