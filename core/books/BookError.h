#pragma once

#include <string>

#include "core/base/Exceptions.h"

// A book that cannot be read: the text names the file and says what is wrong with it.
class EBookError : public Exception {
public:
    EBookError(const std::string& path, const std::string& reason)
        : Exception("Cannot read the book " + path + ": " + reason), reason_(reason) {}
    // What is wrong, without the file.
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};
