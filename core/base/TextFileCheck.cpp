/*
 * Classifies a path by stat, which follows links: a link counts as its target, and a dangling one
 * gives false.
 */
#include "core/base/TextFileCheck.h"

#include <sys/stat.h>

bool IsTextFileToConvert(const std::string& name, StreamTexts streams) {
    struct stat info {};
    if (name.empty() || ::stat(name.c_str(), &info) != 0) return false;
    if (S_ISREG(info.st_mode)) return true;
    // Anything else, such as a folder or a block device, is refused whatever streams says.
    const bool stream = S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode);
    return stream && streams == StreamTexts::accepted;
}

bool IsExistingFolder(const std::string& name) {
    struct stat info {};
    return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
