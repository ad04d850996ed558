#pragma once

#include <string>

#include "core/base/Exceptions.h"

// The command line named something unusable; the program ends with exit status 2.
class UsageError : public Exception {
public:
    using Exception::Exception;

    // The two a conversion of one book and a run of many both refuse, worded once.
    static UsageError NotATextFile(const std::string& name);
    static UsageError NotAFolder(const std::string& name);
};
