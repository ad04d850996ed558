#pragma once

#include <string>

// Whether a stream (a pipe, a terminal, a character device) may be named as the text to convert.
// folimar-convert accepts one: `folimar-convert /dev/stdin out` is a useful pipeline, and a
// shell user who names a pipe with no writer can press Ctrl+C. The window refuses one: it
// reads the text on its own thread of events, and a named pipe with no writer would hang it.
enum class StreamTexts { refused, accepted };

// True when name can be read as the text to convert: an existing file (a link to one counts),
// never a folder, and a stream only when streams are accepted. An empty name gives false.
bool IsTextFileToConvert(const std::string& name, StreamTexts streams);

// True when name denotes an existing folder (a link to one counts); an empty name gives false.
bool IsExistingFolder(const std::string& name);
