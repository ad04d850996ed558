#pragma once

#include "core/base/Exceptions.h"

// The command line named something unusable; the program ends with exit status 2.
class UsageError : public Exception {
public:
    using Exception::Exception;
};
