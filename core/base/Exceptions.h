#pragma once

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

class EFCreateError : public EStreamError {
public:
    explicit EFCreateError(const std::string& path) : EStreamError(Tr("Cannot create file %1", {path})) {}
    // With the system's reason: one message of its own, so that no language is mixed into the
    // design's bare wording, which the Russian window keeps as it is.
    EFCreateError(const std::string& path, const std::string& reason)
        : EStreamError(Tr("Cannot create file %1: %2", {path, reason})) {}
};

class EFOpenError : public EStreamError {
public:
    explicit EFOpenError(const std::string& path) : EStreamError(Tr("Cannot open file %1", {path})) {}
};

class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError(Tr("Stream write error")) {}
};

class EReadError : public EStreamError {
public:
    EReadError() : EStreamError(Tr("Stream read error")) {}
};

class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};
