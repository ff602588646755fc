// Reaches across into the rows on the screen, beside the control.
#include "editor/layout/EditorView.h"
