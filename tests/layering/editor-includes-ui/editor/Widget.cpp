// Reaches up into the window's layer.
#include "ui/MainWindow.h"
