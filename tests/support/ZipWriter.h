#pragma once

#include <string>
#include <utility>
#include <vector>

// Members of an archive to write, by name, in order.
using Members = std::vector<std::pair<std::string, std::string>>;

// A zip archive in memory, written by libzip; big members are stored unless deflated is asked.
std::string MakeZip(const Members& members, bool deflated = false);

// The members every EPUB of the tests begins with: its mimetype, a container naming
// OPS/book.opf, and that package.
Members EpubMembers(const std::string& package);
