// Placeholder until the font engine lands.
#include "platform/FontFace.h"
