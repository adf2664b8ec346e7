// Moved: the fixture folder is shared by every suite now.
#include "common/temp_dir.h"
