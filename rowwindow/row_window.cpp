#include "rowwindow/row_window.h"
