// Reaches for Qt from the core.
#include <QString>
#include <queue>

#include "conversion/HexDigits.h"
