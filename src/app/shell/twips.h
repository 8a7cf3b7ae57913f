#pragma once
// Twips (1/1440 inch) of the window's design turned into pixels and back: 15 twips
// to a pixel at 96 dpi, following the screen's logical dpi.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace qxc::app::twips {

int toPixels(int twips);
int fromPixels(int pixels);
QPoint point(int left, int top);
QSize size(int width, int height);
QRect rect(int left, int top, int width, int height);

} // namespace qxc::app::twips
