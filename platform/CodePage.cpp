// Placeholder until the font engine lands.
#include "platform/CodePage.h"
