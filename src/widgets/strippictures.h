// The small pictures of the custom-drawn tab strip and path bar, drawn in
// code: a dark cross on white and dark triangles on white.
#pragma once

#include <QPixmap>

QPixmap CrossPicture(int size);
// direction: Qt::LeftArrow, Qt::RightArrow, Qt::DownArrow or Qt::UpArrow
QPixmap TrianglePicture(int size, Qt::ArrowType direction);
