#include "LineItem.h"
