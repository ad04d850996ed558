/*
 * Turns an image into text by grey level: 127 becomes '#', 128 becomes '.'.
 */
#include "support/ImagePicture.h"

std::string ImagePicture(const QImage& image) {
    std::string picture;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) picture += qGray(image.pixel(x, y)) < 128 ? '#' : '.';
        picture += '\n';
    }
    return picture;
}
