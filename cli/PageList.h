#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The pages named by --pages: numbers from 0 and ranges, "0-9,120".
class PageList {
public:
    // Throws UsageError "Invalid page list: <text>" for anything else.
    static PageList Parse(const std::string& text);

    bool Contains(std::int64_t page) const;
    // The lowest and the highest page named.
    std::int64_t First() const { return first_; }
    std::int64_t Last() const { return last_; }

private:
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges_;
    std::int64_t first_ = 0;
    std::int64_t last_ = 0;
};
