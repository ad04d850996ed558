#pragma once

#include <QImage>
#include <string>

// A picture on the screen as the core's page pictures show a page: '#' for dark pixels (ink),
// '.' for light ones, a row a line.
std::string ImagePicture(const QImage& image);
