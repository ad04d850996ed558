/*
 * Both factories return the translated error unthrown, so a caller can throw or print it.
 */
#include "cli/UsageError.h"

#include "core/i18n/Tr.h"

UsageError UsageError::NotATextFile(const std::string& name) {
    return UsageError(Tr("Invalid file to convert: %1", {name}));
}

UsageError UsageError::NotAFolder(const std::string& name) {
    return UsageError(Tr("Invalid output folder: %1", {name}));
}
