#pragma once
// The exception window's pictures, drawn rather than shipped: the blue frame
// with the family name and the exclamation icon.
#include <QPixmap>
#include <QSize>

namespace est30::errors {

QPixmap erroBackground(QSize size = QSize(479, 209));
QPixmap erroIcon();  // 48 x 49

}  // namespace est30::errors
