#include "tool/AppData.h"
