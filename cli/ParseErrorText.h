#pragma once

#include <string>

// A command line parser's complaint (CLI11 words it in English) in the language chosen.
// Complaints of a form not known here are returned as the parser worded them.
std::string ParseErrorText(const std::string& parserText);
