#pragma once

#include <optional>
#include <string>
#include <string_view>

// The bytes of base64 text (RFC 4648's alphabet) as books embed pictures: white space anywhere
// is passed over, padding may be left off. Nothing for any other character, or a length no
// encoder writes.
std::optional<std::string> DecodeBase64(std::string_view text);
