#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

#include "core/i18n/Tr.h"

// The exception family of the program. Every error that reaches a user travels as one of these,
// carrying the exact text the front end shows; each front end catches them in one place.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// The silent abort: a stop asked for by the user. Front ends drop it without a word.
class EAbort : public Exception {
public:
    EAbort() : Exception(Tr("Operation aborted")) {}
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// The reason the system gave for a failed file call, from its errno: "No such file or directory",
// in the language spoken.
inline std::string SystemReason(int error) {
    return ErrorText(error);
}

class EFCreateError : public EStreamError {
public:
    explicit EFCreateError(const std::string& path) : EStreamError(Tr("Cannot create file %1", {path})) {}
    // "Cannot create file PATH: reason", with the errno of the failed call: one message of its
    // own, so that no language is mixed into the bare wording the Russian window keeps as it is.
    EFCreateError(const std::string& path, int error)
        : EStreamError(Tr("Cannot create file %1: %2", {path, SystemReason(error)})) {}
};

class EFOpenError : public EStreamError {
public:
    explicit EFOpenError(const std::string& path) : EStreamError(Tr("Cannot open file %1", {path})) {}
    EFOpenError(const std::string& path, int error)
        : EStreamError(Tr("Cannot open file %1: %2", {path, SystemReason(error)})) {}
};

class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError(Tr("Stream write error")) {}
    // "Stream write error: PATH: reason".
    EWriteError(const std::string& path, int error)
        : EStreamError(Tr("Stream write error: %1: %2", {path, SystemReason(error)})) {}
};

class EReadError : public EStreamError {
public:
    EReadError() : EStreamError(Tr("Stream read error")) {}
};

class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};
