#pragma once

#include <cstddef>
#include <limits>
#include <string>

// A file's bytes in one string: its first `limit` bytes, or the whole of it. A regular file is
// read straight into a buffer of its own size, so a big book is never copied on the way in;
// `capacityFactor` reserves room for that many times the file (plus as many bytes) for callers
// that go on building in the same buffer, which costs nothing until the pages are touched.
// Files whose size says nothing (a pipe, a file of /proc, one that grows) are read to their end.
// Throws EFOpenError naming the path when the file cannot be opened or read.
std::string ReadFileBytes(const std::string& path,
                          std::size_t limit = std::numeric_limits<std::size_t>::max(),
                          std::size_t capacityFactor = 1);
