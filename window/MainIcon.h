#pragma once

#include <QIcon>

// The program icon "MAINICON" (32 x 32 and 16 x 16), for the window and the About box.
QIcon LoadMainIcon();
