#pragma once

#include "core/pages/OutputOptions.h"

class BookSettings;

// The output options as they are kept under Book: the names "Format", "ByteOrder", "Invert"
// and "PerFolder" with the command line's words ("png", "v-lsb", "1", "100"). A value absent
// or not understood reads as the default, so that nothing stored gives today's BMP files.
OutputOptions StoredOutput(const BookSettings& settings);
// Sets the values; the caller saves.
void StoreOutput(BookSettings& settings, const OutputOptions& output);
