#include "varnel/editor/EditorState.h"

using namespace varnel::common;
