#include "mainwindow/main_window.h"
