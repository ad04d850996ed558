#pragma once

#include <memory>
#include <utility>

#include "core/pictures/GreyImage.h"

// A decoded picture held by every copy of the page parameters that shows it (a cover is
// decoded once a book, however many paths lay its pages out). Two are equal when they show the
// same pixels, so that parameters compare by what their pages look like.
class SharedPicture {
public:
    SharedPicture() = default;
    explicit SharedPicture(GreyImage image) : image_(std::make_shared<const GreyImage>(std::move(image))) {}

    explicit operator bool() const { return image_ != nullptr; }
    const GreyImage& operator*() const { return *image_; }
    const GreyImage* operator->() const { return image_.get(); }

    bool operator==(const SharedPicture& other) const {
        if (image_ == other.image_) return true;
        return image_ && other.image_ && *image_ == *other.image_;
    }

private:
    std::shared_ptr<const GreyImage> image_;
};
