#pragma once
#include "base/Value.h"
#include "shell/MainWindow.h"
