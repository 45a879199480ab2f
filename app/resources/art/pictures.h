// The pictures of the application's resource bundle: our own art, drawn
// with QPainter at each picture's pixel size.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace art {

struct Picture {
    QString path;  // inside the bundle, e.g. "resources/images/close.png"
    int width;
    int height;
    void (*draw)(QImage&);
};

const std::vector<Picture>& pictures();

// A transparent image of the picture's size with its art drawn on it.
QImage render(const Picture& picture);

}  // namespace art
