#pragma once

#include <string>

struct zip_error;

// libzip's reason for a failure in the language spoken: the common ones (a damaged archive, a
// member it cannot unpack) worded by their code, a rarer one in libzip's own English.
std::string ZipErrorText(zip_error* error);
