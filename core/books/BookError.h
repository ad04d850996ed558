#pragma once

#include <string>

#include "core/base/Exceptions.h"
#include "core/i18n/Tr.h"

// A book that cannot be read: the text names the file and says what is wrong with it.
class EBookError : public Exception {
public:
    EBookError(const std::string& path, const std::string& reason)
        : Exception(Tr("Cannot read the book %1: %2", {path, reason})), reason_(reason) {}
    // What is wrong, without the file.
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};
