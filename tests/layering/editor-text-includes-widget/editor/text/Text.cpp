// Reaches up from the text into the widget.
#include "editor/PlainTextEditor.h"
