#pragma once

#include "core/base/Exceptions.h"

// A picture that cannot be shown: damaged, of a kind not read, or larger than the limits. Books
// skip such a picture with one line naming it, and convert the rest.
class EPictureError : public Exception {
public:
    using Exception::Exception;
};
