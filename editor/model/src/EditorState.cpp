#include "varnel/editor/EditorState.h"
