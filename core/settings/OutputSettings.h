#pragma once

#include <optional>

#include "core/pages/OutputOptions.h"

class BookSettings;

// The output options as they are kept under Book: the names "Format", "ByteOrder", "Invert"
// and "PerFolder" with the command line's words ("png", "v-lsb", "1", "100"). A value absent
// or not understood reads as the default, so that nothing stored gives today's BMP files.
OutputOptions StoredOutput(const BookSettings& settings);
// Sets the values; the caller saves.
void StoreOutput(BookSettings& settings, const OutputOptions& output);

// The depth chosen for the pages, kept as "Depth" ("1", "2" or "4"); none when nothing or
// anything else is stored, which writes the pages at DepthToWrite's default.
std::optional<int> StoredDepth(const BookSettings& settings);
// Sets the value; the caller saves.
void StoreDepth(BookSettings& settings, int depth);
