#include "style/Colour.h"
#include <QColor>
