#pragma once

#include <memory>
#include <utility>

#include "core/render/ContentsPages.h"

// The contents pages held by every copy of the page parameters that shows them. Two are equal
// when they list the same, so that parameters compare by what their pages look like.
class SharedContents {
public:
    SharedContents() = default;
    explicit SharedContents(ContentsPages pages)
        : pages_(std::make_shared<const ContentsPages>(std::move(pages))) {}

    explicit operator bool() const { return pages_ != nullptr && pages_->PageCount() > 0; }
    const ContentsPages& operator*() const { return *pages_; }
    const ContentsPages* operator->() const { return pages_.get(); }
    int PageCount() const { return pages_ ? pages_->PageCount() : 0; }

    bool operator==(const SharedContents& other) const {
        if (pages_ == other.pages_) return true;
        return PageCount() == 0 && other.PageCount() == 0 ? true
               : pages_ && other.pages_                   ? *pages_ == *other.pages_
                                                          : false;
    }

private:
    std::shared_ptr<const ContentsPages> pages_;
};
